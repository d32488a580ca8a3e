#pragma once

// The one PCM format the demo plays and its MP3 decoder produces:
// 44100 Hz, 16-bit, stereo.

#include <windows.h>

#include <mmreg.h>

namespace platform {

inline WAVEFORMATEX demoPcmFormat() {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 44100;
    format.nAvgBytesPerSec = 176400;
    format.nBlockAlign = 4;
    format.wBitsPerSample = 16;
    format.cbSize = 0;
    return format;
}

}  // namespace platform
