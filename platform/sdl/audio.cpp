// SDL2 backend of audio: one buffer, played once (the studio holds it and
// moves its position).

#include "platform/audio.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "core/pcm_format.h"

namespace platform {

struct AudioPlayback {
    SDL_AudioDeviceID device = 0;
    const uint8_t* pcm = nullptr;
    uint32_t bytes = 0;
    uint32_t position = 0;  // touched by the audio thread only, while the device runs
};

namespace {

// The start of the sample frame that holds `byte`.
uint32_t wholeFrames(uint32_t byte) { return byte - byte % pcmBytesPerSampleFrame; }

void feed(void* userdata, Uint8* stream, int length) {
    auto* playback = static_cast<AudioPlayback*>(userdata);
    const uint32_t wanted = static_cast<uint32_t>(length);
    const uint32_t left = playback->bytes - playback->position;
    const uint32_t copied = wanted < left ? wanted : left;
    if (copied > 0) std::memcpy(stream, playback->pcm + playback->position, copied);
    if (copied < wanted) std::memset(stream + copied, 0, wanted - copied);  // silence after the end
    playback->position += copied;
}

}  // namespace

AudioPlayback* openAudioPlayback(const uint8_t* pcm, uint32_t bytes, const AudioPlaybackStart& start) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "kalmerion: no audio, the demo runs silently: %s\n", SDL_GetError());
        return nullptr;
    }
    auto* playback = new AudioPlayback;
    playback->pcm = pcm;
    playback->bytes = pcm != nullptr ? wholeFrames(bytes) : 0;
    static_assert(pcmBitsPerSample == 16, "SDL is asked for signed 16-bit little-endian samples");
    SDL_AudioSpec want{};
    want.freq = pcmSampleRate;
    want.format = AUDIO_S16LSB;
    want.channels = pcmChannels;
    want.samples = 2048;
    want.callback = feed;
    want.userdata = playback;
    playback->device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (playback->device == 0) {
        std::fprintf(stderr, "kalmerion: no audio device, the demo runs silently: %s\n", SDL_GetError());
        delete playback;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // A device opens paused: held, it stays so until holdAudioPlayback.
    if (!start.held) SDL_PauseAudioDevice(playback->device, 0);
    return playback;
}

void closeAudioPlayback(AudioPlayback* playback) {
    if (playback == nullptr) return;
    // Closing waits for the callback to finish: afterwards nothing reads the buffer.
    SDL_CloseAudioDevice(playback->device);
    delete playback;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void holdAudioPlayback(AudioPlayback* playback, bool held) {
    if (playback == nullptr) return;
    SDL_PauseAudioDevice(playback->device, held ? 1 : 0);
}

void seekAudioPlayback(AudioPlayback* playback, uint32_t byteOffset) {
    if (playback == nullptr) return;
    const uint32_t frame = wholeFrames(byteOffset);
    // The callback reads the position on the audio thread: move it between two calls.
    SDL_LockAudioDevice(playback->device);
    playback->position = frame < playback->bytes ? frame : playback->bytes;
    SDL_UnlockAudioDevice(playback->device);
}

}  // namespace platform
