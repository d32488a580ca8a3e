#pragma once

// Integrated loudness of a stereo programme in LUFS, measured the way
// broadcast meters and ffmpeg's ebur128 filter measure it (ITU-R BS.1770):
// K-weighted mean square over 400 ms blocks overlapping by 75%, an absolute
// gate at -70 LUFS and a relative gate 10 LU below the loudness of the
// blocks that pass it. Returns -70 or less for a programme with no block
// above the absolute gate.

#include <vector>

double integratedLoudness(const std::vector<float>& left, const std::vector<float>& right, int sampleRate);
