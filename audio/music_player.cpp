#include "audio/music_player.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "audio/mp3_decoder.h"
#include "core/regular_file.h"
#include "platform/audio.h"

namespace {

constexpr size_t kLargestFile = 256u * 1024u * 1024u;

}  // namespace

bool musicFileReadable(const char* path) {
    // Only a regular file: opening a FIFO waits for a writer that may never
    // come (and the demo with it, before its clock), a device may never end,
    // and a directory has nothing to read.
    return regularFileReadable(path);
}

uint32_t musicSampleFrameAt(double seconds) {
    if (!(seconds > 0.0)) return 0;
    const double frame = std::floor(seconds * musicSampleRate);
    return frame >= double(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(frame);
}

MusicPlayer::~MusicPlayer() { stop(); }

int MusicPlayer::load(const char* path) {
    std::vector<uint8_t> bytes;
    RegularFileLimit limit;
    limit.largestBytes = kLargestFile;
    if (readRegularFile(path, bytes, limit) != RegularFileRead::read || bytes.empty()) return musicUnreadable;
    return decode(bytes.data(), bytes.size());
}

int MusicPlayer::decode(const uint8_t* bytes, size_t length) {
    // The audio thread may be reading the old buffer: stop it first.
    platform::closeAudioPlayback(waveOutHandle);
    waveOutHandle = nullptr;
    std::free(pcmBuffer);
    pcmBuffer = nullptr;
    pcmBytes = 0;
    durationSeconds = 0.0;

    double seconds = 0.0;
    if (!mp3Duration(bytes, length, seconds)) return musicUndecodable;
    durationSeconds = seconds;
    if (!std::isfinite(durationSeconds) || durationSeconds > longestTrackSeconds) {
        durationSeconds = 0.0;
        return musicUndecodable;
    }

    constexpr double bytesPerSecond = double(pcmBytesPerSecond);
    pcmBytes = static_cast<uint32_t>(bytesPerSecond * durationSeconds);
    pcmBuffer = static_cast<uint8_t*>(std::calloc(pcmBytes > 0 ? pcmBytes : 1, 1));
    if (pcmBuffer == nullptr) {
        pcmBytes = 0;
        return musicUndecodable;
    }

    // Decode from the start; what does not fit is dropped, what is not
    // decoded stays silent.
    size_t written = 0;
    if (!decodeMp3(bytes, length, pcmBuffer, pcmBytes, written)) return musicUndecodable;
    return musicLoaded;
}

void MusicPlayer::play() {
    // Already playing: a second device would play the buffer twice over and
    // never be closed.
    if (waveOutHandle != nullptr) return;
    waveOutHandle = platform::openAudioPlayback(pcmBuffer, pcmBytes);
}

void MusicPlayer::hold() { platform::holdAudioPlayback(waveOutHandle, true); }

void MusicPlayer::resume() { platform::holdAudioPlayback(waveOutHandle, false); }

void MusicPlayer::playFrom(uint32_t sampleFrame) {
    if (pcmBuffer == nullptr || pcmBytes == 0) return;  // a silent run
    if (waveOutHandle == nullptr) {
        platform::AudioPlaybackStart start;
        start.held = true;  // the seek comes first
        waveOutHandle = platform::openAudioPlayback(pcmBuffer, pcmBytes, start);
        if (waveOutHandle == nullptr) return;
    }
    const uint64_t offset = uint64_t(sampleFrame) * musicBytesPerSampleFrame;
    platform::seekAudioPlayback(waveOutHandle, offset < pcmBytes ? uint32_t(offset) : pcmBytes);
    platform::holdAudioPlayback(waveOutHandle, false);
}

void MusicPlayer::stop() {
    platform::closeAudioPlayback(waveOutHandle);
    waveOutHandle = nullptr;
    std::free(pcmBuffer);
    pcmBuffer = nullptr;
}

std::future<int> startMusicLoad(MusicPlayer& player, const char* path, const MusicLoadOptions& options) {
    const auto load = [&player, file = std::string(path)] { return player.load(file.c_str()); };
    if (options.onWorker) {
        try {
            return std::async(std::launch::async, load);
        } catch (const std::system_error&) {
            // No thread to be had: decode when the result is asked for.
        }
    }
    return std::async(std::launch::deferred, load);
}
