#pragma once

// The small images the scenes draw on quads.

#include <vector>

#include "image_tools.h"

// Six bold shapes (ring, plus, triangle, holed diamond, concentric squares,
// asterisk), 256 pixels square, as coverage.
std::vector<Mask> tileGlyphs();
// A soft, billowing puff of smoke, 512 pixels square: grey with coverage as
// alpha.
Canvas smokePuff();
