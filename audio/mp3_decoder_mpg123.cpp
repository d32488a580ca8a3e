// The MP3 decoder on libmpg123.

#include <mpg123.h>

#include <cstdio>
#include <cstring>

#include "audio/mp3_decoder.h"
#include "core/pcm_format.h"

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

constexpr long kRate = pcmSampleRate;
// The encoding and channel flags below name the format's other half.
static_assert(pcmChannels == 2 && pcmBitsPerSample == 16, "the decoder is asked for signed 16-bit stereo");

// One decoding session over an MP3 in memory, scanned for its exact length.
struct Decoder {
    mpg123_handle* handle = nullptr;
    MemoryFile memory;

    Decoder(const uint8_t* bytes, size_t length) : memory{bytes, length, 0} {}
    ~Decoder() {
        if (handle != nullptr) mpg123_delete(handle);
    }

    bool open() {
        int error = MPG123_OK;
        handle = mpg123_new(nullptr, &error);
        if (handle == nullptr) return false;
        // The program's PCM format, whatever the file holds.
        mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO | MPG123_GAPLESS, 0.0);
        mpg123_param(handle, MPG123_FORCE_RATE, kRate, 0.0);
        mpg123_format_none(handle);
        mpg123_format(handle, kRate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
        if (mpg123_replace_reader_handle(handle, readMemory, seekMemory, nullptr) != MPG123_OK ||
            mpg123_open_handle(handle, &memory) != MPG123_OK) {
            return false;
        }
        // The exact sample count, with the encoder's delay and padding removed.
        return mpg123_scan(handle) == MPG123_OK;
    }
};

}  // namespace

bool mp3Duration(const uint8_t* bytes, size_t length, double& seconds) {
    Decoder decoder(bytes, length);
    if (!decoder.open()) return false;
    const off_t samples = mpg123_length(decoder.handle);
    if (samples <= 0) return false;
    seconds = static_cast<double>(samples) / static_cast<double>(kRate);
    return true;
}

bool decodeMp3(const uint8_t* bytes, size_t length, uint8_t* pcm, size_t capacity, size_t& written) {
    written = 0;
    Decoder decoder(bytes, length);
    if (!decoder.open()) return false;
    mpg123_handle* mh = decoder.handle;
    if (mpg123_seek(mh, 0, SEEK_SET) < 0) return false;
    uint8_t chunk[32768];
    for (;;) {
        size_t produced = 0;
        const int result = mpg123_read(mh, chunk, sizeof chunk, &produced);
        if (produced > 0 && written < capacity) {
            const size_t room = capacity - written;
            const size_t copied = produced < room ? produced : room;
            std::memcpy(pcm + written, chunk, copied);
            written += copied;
        }
        if (result == MPG123_NEW_FORMAT) continue;
        if (result != MPG123_OK) break;  // MPG123_DONE, or damaged data: keep what there is
    }
    return true;
}
