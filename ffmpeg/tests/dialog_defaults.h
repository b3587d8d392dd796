// The settings the main dialog gives with its default choices, as the batch sets them; shared by
// the wrapper's tests and the engine's benchmark.
#pragma once

#include <string>

#include "ffmpegEncoder.h"

inline void DialogDefaults(CFFmpegEncoder& enc, const std::string& in, const std::string& out) {
    enc.ResetDefaults();
    enc.SetInputFile(in);
    enc.SetOutputFile(out);
    enc.SetVideoCodec("mpeg4");
    enc.SetFrameSize(320, 240);
    enc.SetFrameRate(23.976);
    enc.SetVideoBitrate(512);
    enc.SetAudioCodec("aac");
    enc.SetSampleRate(44100);
    enc.SetChannels(2);
    enc.SetVolume(256);
    enc.SetAudioBitrate(64 / 2);
    enc.SetFixAspect(1);
}
