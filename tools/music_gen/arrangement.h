#pragma once

// The arrangement: every note of the piece, played onto one bus per group of
// instruments, following the section table the picture's schedule reads.

#include "song.h"

struct Buses {
    Stereo drums, bass, pads, leads;
};

// Plays the whole piece into `buses` (which start silent).
void arrange(Buses& buses);
