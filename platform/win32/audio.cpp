// Win32 backend of audio: the whole track queued once on the
// default wave-out device; the system plays it by itself. The studio holds
// it (pause and restart) and moves it (a reset, then the buffer queued again
// from the new place).

#include "platform/audio.h"

#include <windows.h>

#include <mmsystem.h>

#include <cstdio>

#include "platform/win32/pcm_format.h"

namespace platform {

struct AudioPlayback {
    HWAVEOUT device = nullptr;
    WAVEHDR header{};  // read by the device until the next reset
    const uint8_t* pcm = nullptr;
    uint32_t bytes = 0;
    bool held = false;
    // Whether the buffer from `from` on is on the device; while held after
    // a seek it waits for the let-go instead, so that nothing of it is
    // buffered ahead and heard before then.
    bool queued = false;
    uint32_t from = 0;
};

namespace {

// Queues the buffer from `from` to its end as the one header. Nothing is
// queued from the end on: the device stays silent.
void queue(AudioPlayback* playback) {
    playback->queued = true;
    playback->header = WAVEHDR{};
    if (playback->from >= playback->bytes) return;
    // The record is larger on 64-bit Windows than on 32-bit: its real size,
    // or the device refuses the header and stays silent.
    playback->header.lpData = reinterpret_cast<LPSTR>(const_cast<uint8_t*>(playback->pcm + playback->from));
    playback->header.dwBufferLength = playback->bytes - playback->from;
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
        waveOutPause(playback->device);
        playback->held = true;
    } else {
        queue(playback);
    }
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
    playback->held = held;
    if (held) {
        waveOutPause(playback->device);
        return;
    }
    if (!playback->queued) queue(playback);
    waveOutRestart(playback->device);
}

void seekAudioPlayback(AudioPlayback* playback, uint32_t byteOffset) {
    if (playback == nullptr) return;
    // The reset stops playback and hands the header back done; only then may
    // it be unprepared and pointed elsewhere.
    waveOutReset(playback->device);
    if (playback->header.dwFlags & WHDR_PREPARED) {
        waveOutUnprepareHeader(playback->device, &playback->header, sizeof(WAVEHDR));
    }
    playback->header = WAVEHDR{};
    playback->queued = false;
    const uint32_t frameBytes = demoPcmFormat().nBlockAlign;
    playback->from = byteOffset - byteOffset % frameBytes;
    if (!playback->held) queue(playback);
}

}  // namespace platform
