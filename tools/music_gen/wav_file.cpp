#include "wav_file.h"

#include <cstdio>

bool writeStereoWav(const std::string& path, const std::vector<int16_t>& samples, int sampleRate) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const uint16_t channels = 2, bytesPerSample = 2;
    const uint32_t dataBytes = uint32_t(samples.size() * bytesPerSample);
    bool ok = true;
    // RIFF fields are little-endian, as this machine and every target are.
    auto put32 = [&](uint32_t v) { ok = ok && std::fwrite(&v, 4, 1, file) == 1; };
    auto put16 = [&](uint16_t v) { ok = ok && std::fwrite(&v, 2, 1, file) == 1; };
    auto tag = [&](const char* four) { ok = ok && std::fwrite(four, 1, 4, file) == 4; };
    tag("RIFF");
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(channels);
    put32(uint32_t(sampleRate));
    put32(uint32_t(sampleRate) * channels * bytesPerSample);
    put16(channels * bytesPerSample);
    put16(16);
    tag("data");
    put32(dataBytes);
    ok = ok && std::fwrite(samples.data(), bytesPerSample, samples.size(), file) == samples.size();
    return std::fclose(file) == 0 && ok;
}
