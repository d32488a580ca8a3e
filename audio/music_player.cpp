#include "audio/music_player.h"

#include <mpg123.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/platform.h"

namespace {

// The file is read from memory through replaced I/O, so that the decoder can
// scan it for its exact length.
struct MemoryFile {
    const uint8_t* bytes;
    size_t length;
    size_t position;
};

mpg123_ssize_t readMemory(void* handle, void* buffer, size_t count) {
    auto* file = static_cast<MemoryFile*>(handle);
    const size_t left = file->length - file->position;
    const size_t n = count < left ? count : left;
    std::memcpy(buffer, file->bytes + file->position, n);
    file->position += n;
    return static_cast<mpg123_ssize_t>(n);
}

off_t seekMemory(void* handle, off_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    off_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<off_t>(file->position);
    if (whence == SEEK_END) base = static_cast<off_t>(file->length);
    const off_t target = base + offset;
    if (target < 0 || target > static_cast<off_t>(file->length)) return -1;
    file->position = static_cast<size_t>(target);
    return target;
}

constexpr long kRate = 44100;
constexpr size_t kLargestFile = 256u * 1024u * 1024u;

struct Decoder {
    mpg123_handle* handle = nullptr;
    ~Decoder() {
        if (handle != nullptr) mpg123_delete(handle);
    }
};

}  // namespace

MusicPlayer::~MusicPlayer() { stop(); }

int MusicPlayer::load(const char* path) {
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return musicUnreadable;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + n);
        if (bytes.size() > kLargestFile) break;
    }
    std::fclose(file);
    if (bytes.empty() || bytes.size() > kLargestFile) return musicUnreadable;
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

    Decoder decoder;
    int error = MPG123_OK;
    decoder.handle = mpg123_new(nullptr, &error);
    if (decoder.handle == nullptr) return musicUndecodable;
    mpg123_handle* mh = decoder.handle;
    // 44100 Hz, 16-bit, stereo, whatever the file holds.
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO | MPG123_GAPLESS, 0.0);
    mpg123_param(mh, MPG123_FORCE_RATE, kRate, 0.0);
    mpg123_format_none(mh);
    mpg123_format(mh, kRate, MPG123_STEREO, MPG123_ENC_SIGNED_16);

    MemoryFile memory{bytes, length, 0};
    if (mpg123_replace_reader_handle(mh, readMemory, seekMemory, nullptr) != MPG123_OK ||
        mpg123_open_handle(mh, &memory) != MPG123_OK) {
        return musicUndecodable;
    }
    // The exact sample count, with the encoder's delay and padding removed.
    if (mpg123_scan(mh) != MPG123_OK) return musicUndecodable;
    const off_t samples = mpg123_length(mh);
    if (samples <= 0) return musicUndecodable;
    durationSeconds = static_cast<double>(samples) / static_cast<double>(kRate);
    if (!std::isfinite(durationSeconds) || durationSeconds > longestTrackSeconds) {
        durationSeconds = 0.0;
        return musicUndecodable;
    }

    pcmBytes = static_cast<uint32_t>(176400.0 * durationSeconds);
    pcmBuffer = static_cast<uint8_t*>(std::calloc(pcmBytes > 0 ? pcmBytes : 1, 1));
    if (pcmBuffer == nullptr) {
        pcmBytes = 0;
        return musicUndecodable;
    }

    // Decode from the start; what does not fit is dropped, what is not
    // decoded stays silent.
    if (mpg123_seek(mh, 0, SEEK_SET) < 0) return musicUndecodable;
    uint32_t written = 0;
    uint8_t chunk[32768];
    for (;;) {
        size_t produced = 0;
        const int result = mpg123_read(mh, chunk, sizeof chunk, &produced);
        if (produced > 0 && written < pcmBytes) {
            const uint32_t room = pcmBytes - written;
            const uint32_t copied = produced < room ? static_cast<uint32_t>(produced) : room;
            std::memcpy(pcmBuffer + written, chunk, copied);
            written += copied;
        }
        if (result == MPG123_NEW_FORMAT) continue;
        if (result != MPG123_OK) break;  // MPG123_DONE, or damaged data: keep what there is
    }
    return musicLoaded;
}

void MusicPlayer::play() {
    // Already playing: a second device would play the buffer twice over and
    // never be closed.
    if (waveOutHandle != nullptr) return;
    waveOutHandle = platform::openAudioPlayback(pcmBuffer, pcmBytes);
}

void MusicPlayer::stop() {
    platform::closeAudioPlayback(waveOutHandle);
    waveOutHandle = nullptr;
    std::free(pcmBuffer);
    pcmBuffer = nullptr;
}
