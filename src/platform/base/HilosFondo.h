#pragma once
// The pool the app's background work runs on: reading, decoding and scaling pictures, posters
// and video frames, waveforms, transcription, encoding, disk copies and sweeps. It is not Qt's
// global pool on purpose: Qt's raster painting splits large fills and image conversions into
// pieces it runs on the global pool while the GUI thread waits for them, so a queue of decodes
// there held up the frame being painted.
class QThreadPool;

QThreadPool *hilosFondo();
