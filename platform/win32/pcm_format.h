#pragma once

// The program's one PCM format (core/pcm_format.h) as Windows describes it:
// what wave-out plays and what the MP3 converter is asked for.

#include <windows.h>

#include <mmreg.h>

#include "core/pcm_format.h"

namespace platform {

inline WAVEFORMATEX demoPcmFormat() {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = pcmChannels;
    format.nSamplesPerSec = pcmSampleRate;
    format.nAvgBytesPerSec = pcmBytesPerSecond;
    format.nBlockAlign = pcmBytesPerSampleFrame;
    format.wBitsPerSample = pcmBitsPerSample;
    format.cbSize = 0;
    return format;
}

}  // namespace platform
