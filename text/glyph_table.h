#pragma once

#include <cstdint>

// A glyph of the bitmap font, in atlas texels. y counts down from the atlas's
// top row; yOffset counts up from the line's base position.
struct Glyph {
    int16_t x, y, width, height, xOffset, yOffset, xAdvance;
};

// Character codes 64 to 90: entry 0 is the blank every other character
// draws as, entries 1 to 26 the letters A to Z.
constexpr Glyph glyphTable[27] = {
    {243, 0, 3, 1, -1, 83, 19},   {126, 51, 51, 48, 0, 19, 51}, {165, 149, 38, 48, 7, 19, 49},
    {55, 0, 44, 50, 4, 18, 51},   {136, 100, 43, 48, 7, 19, 54}, {38, 207, 34, 48, 7, 19, 45},
    {222, 100, 32, 48, 7, 19, 42}, {100, 0, 44, 50, 4, 18, 52},  {42, 158, 40, 48, 7, 19, 54},
    {234, 0, 8, 48, 7, 19, 21},   {73, 207, 30, 48, 2, 19, 38},  {180, 100, 41, 48, 7, 19, 49},
    {104, 207, 30, 48, 7, 19, 39}, {71, 51, 54, 48, 7, 19, 68},  {46, 109, 44, 48, 7, 19, 58},
    {183, 0, 50, 49, 4, 18, 58},  {0, 207, 37, 48, 7, 19, 47},   {0, 0, 54, 59, 4, 9, 58},
    {83, 158, 40, 48, 7, 19, 50}, {145, 0, 37, 50, 3, 18, 43},   {204, 149, 38, 48, 2, 19, 42},
    {0, 158, 41, 48, 6, 19, 53},  {178, 51, 48, 48, 0, 19, 48},  {0, 60, 70, 48, 1, 19, 72},
    {91, 100, 44, 48, 1, 19, 46}, {0, 109, 45, 48, -1, 19, 43},  {124, 149, 40, 48, 3, 19, 47},
};

// Line advance of a line feed, in atlas texels.
constexpr float lineAdvance = 60.0f;
