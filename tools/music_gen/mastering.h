#pragma once

// Mastering: the fade at the end, a gentle limiter, and the level of the
// final 16-bit samples.

#include <cstdint>
#include <vector>

#include "song.h"

// Interleaved 16-bit stereo samples of the finished piece. Changes `mix`.
std::vector<int16_t> master(Stereo& mix);
