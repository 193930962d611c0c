#pragma once
// Shared by the test media writers: hands a frame (null: flush) to an encoder and writes every
// packet it gives back into the container, in the stream's time base.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

inline bool codificarYEscribir(AVFormatContext *fmt, AVCodecContext *c, AVStream *st, AVPacket *p, AVFrame *f)
{
    if (avcodec_send_frame(c, f) < 0)
        return false;
    while (avcodec_receive_packet(c, p) >= 0) {
        av_packet_rescale_ts(p, c->time_base, st->time_base);
        p->stream_index = st->index;
        if (av_interleaved_write_frame(fmt, p) < 0)
            return false;
    }
    return true;
}
