#pragma once

#include <vector>

// The quads of a string: for each character four vertices (left-lower,
// right-lower, right-upper, left-upper) of two floats, positions in
// normalised device coordinates and texture coordinates in the atlas (t = 0
// at its top row). A line feed's slot has zero area.
struct TextQuads {
    std::vector<float> positions;
    std::vector<float> texCoords;
};

// Lays out `length` characters (taken as signed bytes) from the pen start
// (x, y), one atlas texel being scaleX by scaleY.
TextQuads layoutText(const char* text, int length, float x, float y, float scaleX, float scaleY);
