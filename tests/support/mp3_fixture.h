#pragma once

// Small MP3 files made with lame from known signals, for the decoder's tests.

#include <cstdint>
#include <string>
#include <vector>

// A path under /tmp unique to this process.
std::string temporaryPath(const std::string& name);

// Encodes 16-bit samples (interleaved when stereo) with lame; the MP3's path.
std::string encodeMp3(const std::string& name, const std::vector<int16_t>& samples, int rate, bool stereo);

// A sine tone at 12000 of 32767, the same in both channels when stereo.
std::vector<int16_t> tone(double seconds, int rate, bool stereo, double frequency);
