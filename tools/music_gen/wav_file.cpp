/*
 * Builds a complete PCM WAV file in memory, a 44-byte header followed by the samples, and hands it
 * to writeFileAtomically in one call.
 */
#include "wav_file.h"

#include "core/output_file.h"

bool writeStereoWav(const std::string& path, const std::vector<int16_t>& samples, int sampleRate,
                    std::string& error) {
    const uint16_t channels = 2, bytesPerSample = 2;
    const uint32_t dataBytes = uint32_t(samples.size() * bytesPerSample);
    std::vector<uint8_t> file;
    file.reserve(44 + size_t(dataBytes));
    // RIFF fields are little-endian, as this machine and every target are.
    auto put = [&file](const void* bytes, size_t size) {
        const auto* first = static_cast<const uint8_t*>(bytes);
        file.insert(file.end(), first, first + size);
    };
    auto put32 = [&](uint32_t v) { put(&v, 4); };
    auto put16 = [&](uint16_t v) { put(&v, 2); };
    auto tag = [&](const char* four) { put(four, 4); };
    tag("RIFF");
    // The RIFF size counts everything after this field: the 36 remaining header bytes plus the
    // data.
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(channels);
    put32(uint32_t(sampleRate));
    // Byte rate and block align: stereo 16-bit at 44100 Hz gives 176400 bytes per second and 4
    // bytes per frame.
    put32(uint32_t(sampleRate) * channels * bytesPerSample);
    put16(channels * bytesPerSample);
    put16(16);
    tag("data");
    put32(dataBytes);
    // The samples go in raw, already interleaved left then right.
    put(samples.data(), size_t(dataBytes));
    return writeFileAtomically(path, file, error);
}
