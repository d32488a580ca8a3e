#pragma once

// The images made of lettering, set in our TrueType faces.

#include <string>
#include <vector>

#include "image_tools.h"

struct LetteringFonts {
    std::string regular, bold;  // paths of the .ttf files
};

// The title picture: the logotype glowing over a night sky and a planet's
// rim, a tagline under a thin rule; 1920 x 1080, top row first.
Canvas titlePicture(const LetteringFonts& fonts);
// The credits: each of the three roles, then its handle, in white on
// transparent.
std::vector<Mask> captions(const LetteringFonts& fonts);
Mask banner(const LetteringFonts& fonts);
// The text renderer's font atlas, 256 pixels square.
Mask fontAtlas(const LetteringFonts& fonts);
