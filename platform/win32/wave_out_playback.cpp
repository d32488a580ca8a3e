// Win32 backend of the audio playback: the whole track queued once on the
// default wave-out device; the system plays it by itself. The studio holds
// it (pause and restart) and moves it (a reset, then the buffer queued again
// from the new place).

#include <windows.h>

#include <mmsystem.h>

#include <cstdio>

#include "platform/platform.h"
#include "platform/win32/pcm_format.h"

namespace platform {

struct AudioPlayback {
    HWAVEOUT device = nullptr;
    WAVEHDR header{};  // read by the device until the next reset
    const uint8_t* pcm = nullptr;
    uint32_t bytes = 0;
    bool held = false;
};

namespace {

// Queues the buffer from `offset` to its end as the one header. Nothing is
// queued from the end on: the device stays silent.
void queueFrom(AudioPlayback* playback, uint32_t offset) {
    playback->header = WAVEHDR{};
    if (offset >= playback->bytes) return;
    // The record is larger on 64-bit Windows than on 32-bit: its real size,
    // or the device refuses the header and stays silent.
    playback->header.lpData = reinterpret_cast<LPSTR>(const_cast<uint8_t*>(playback->pcm + offset));
    playback->header.dwBufferLength = playback->bytes - offset;
    waveOutPrepareHeader(playback->device, &playback->header, sizeof(WAVEHDR));
    waveOutWrite(playback->device, &playback->header, sizeof(WAVEHDR));
}

}  // namespace

AudioPlayback* openAudioPlayback(const uint8_t* pcm, uint32_t bytes, const AudioPlaybackStart& start) {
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
    playback->pcm = pcm;
    playback->bytes = bytes;
    if (start.held) {
        // Paused before anything is queued: the header waits for the restart.
        waveOutPause(playback->device);
        playback->held = true;
    }
    queueFrom(playback, 0);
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

void holdAudioPlayback(AudioPlayback* playback, bool held) {
    if (playback == nullptr) return;
    if (held) {
        waveOutPause(playback->device);
    } else {
        waveOutRestart(playback->device);
    }
    playback->held = held;
}

void seekAudioPlayback(AudioPlayback* playback, uint32_t byteOffset) {
    if (playback == nullptr) return;
    // The reset stops playback and hands the header back done; only then may
    // it be unprepared and pointed elsewhere.
    waveOutReset(playback->device);
    if (playback->header.dwFlags & WHDR_PREPARED) {
        waveOutUnprepareHeader(playback->device, &playback->header, sizeof(WAVEHDR));
    }
    // Held again before the new stretch is queued, whatever the reset did to
    // the pause: a held playback must not sound.
    if (playback->held) waveOutPause(playback->device);
    const uint32_t frameBytes = demoPcmFormat().nBlockAlign;
    queueFrom(playback, byteOffset - byteOffset % frameBytes);
}

}  // namespace platform
