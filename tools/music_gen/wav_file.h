#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes interleaved 16-bit stereo samples as a PCM WAV file, through
// core/output_file.h; false with a one-line reason when it cannot be
// written whole.
bool writeStereoWav(const std::string& path, const std::vector<int16_t>& samples, int sampleRate,
                    std::string& error);
