// Win32 backend of the audio playback: the whole track queued once on the
// default wave-out device; the system plays it by itself.

#include <windows.h>

#include <mmsystem.h>

#include <cstdio>

#include "platform/platform.h"
#include "platform/win32/pcm_format.h"

namespace platform {

struct AudioPlayback {
    HWAVEOUT device = nullptr;
    WAVEHDR header{};  // read by the device until the reset in closeAudioPlayback
};

AudioPlayback* openAudioPlayback(const uint8_t* pcm, uint32_t bytes) {
    if (pcm == nullptr || bytes == 0) return nullptr;

    WAVEFORMATEX format = demoPcmFormat();

    auto* playback = new AudioPlayback;
    const MMRESULT opened = waveOutOpen(&playback->device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL);
    if (opened != MMSYSERR_NOERROR) {
        std::fprintf(stderr, "kalmerion: no audio device (wave-out error %u), the demo runs silently\n",
                     static_cast<unsigned>(opened));
        delete playback;
        return nullptr;
    }
    // The record is larger on 64-bit Windows than on 32-bit: its real size,
    // or the device refuses the header and stays silent.
    playback->header.lpData = reinterpret_cast<LPSTR>(const_cast<uint8_t*>(pcm));
    playback->header.dwBufferLength = bytes;
    waveOutPrepareHeader(playback->device, &playback->header, sizeof(WAVEHDR));
    waveOutWrite(playback->device, &playback->header, sizeof(WAVEHDR));
    return playback;
}

void closeAudioPlayback(AudioPlayback* playback) {
    if (playback == nullptr) return;
    // The reset stops at once and hands the header back; after the close
    // nothing reads the buffer any more.
    waveOutReset(playback->device);
    waveOutClose(playback->device);
    delete playback;
}

}  // namespace platform
