#pragma once
// FFmpeg is loaded when first used, not when the process starts. Its libraries and theirs are
// about a hundred (codecs, hardware video, X11, audio), and loading them before main cost the app
// 55 ms and 14 MiB of a start that paints no video; most launches never encode or read one.
//
// The tree calls FFmpeg as usual (its headers, its functions): FFmpegBajoDemanda.cpp defines
// each function it calls (platform/base/BibliotecaBajoDemanda.h), and the first call to a
// function opens that function's library (with the libraries it needs) and looks the function up
// there, once, thread-safe. A function the tree starts to call needs its line there, or the link
// fails. A library that cannot be opened ends the process with the loader's reason, as it would
// have at exec.
namespace av {

enum class BibliotecaFFmpeg { avutil, avcodec, avformat, swscale, swresample };

// The file name the library is opened by ("libavcodec.so.59": the major version of the headers
// built against).
const char *nombreBiblioteca(BibliotecaFFmpeg b);
// Whether this process has opened that library already (counting one a dependency brought).
bool bibliotecaCargada(BibliotecaFFmpeg b);

} // namespace av
