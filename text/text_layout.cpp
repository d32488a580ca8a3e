/*
 * Turns a string into one screen quad per character for the bitmap-font atlas, writing four
 * corners per character into two parallel float arrays. A pen walks right by each glyph's advance,
 * and a line feed returns it to the starting x one line lower.
 */
#include "text/text_layout.h"

#include <cstddef>

#include "text/glyph_table.h"

TextQuads layoutText(const char* text, int length, float x, float y, float scaleX, float scaleY) {
    TextQuads quads;
    // A length of zero or less gives two empty arrays, and nothing else is allocated.
    if (length <= 0) return quads;
    quads.positions.assign(static_cast<size_t>(length) * 8, 0.0f);
    quads.texCoords.assign(static_cast<size_t>(length) * 8, 0.0f);
    const float k = 0.00390625f;  // one atlas texel: 1 / 256
    const float lineStart = x;
    float penX = x, penY = y;

    for (int i = 0; i < length; ++i) {
        // The byte is read as signed, so bytes above 127 come out negative and fall back to glyph
        // entry 0 below.
        const signed char code = static_cast<signed char>(text[i]);
        float* p = &quads.positions[static_cast<size_t>(i) * 8];
        float* t = &quads.texCoords[static_cast<size_t>(i) * 8];
        if (code == 10) {
            penX = lineStart;
            // lineAdvance is scaled like glyph heights and subtracted, so each new line starts
            // lower on the screen.
            penY -= lineAdvance * scaleY;
            for (int v = 0; v < 4; ++v) {  // a collapsed quad: draws nothing
                p[v * 2] = penX;
                p[v * 2 + 1] = penY;
            }
            continue;
        }
        // Byte 64 maps to entry 0 and the capitals A to Z to entries 1 to 26; anything else,
        // lowercase included, falls back to entry 0. Example: 'C' is 67, so index 3.
        int index = code - 64;
        if (index > 26 || index < 0) index = 0;
        const Glyph& g = glyphTable[index];
        const float left = penX + float(g.xOffset) * scaleX;
        const float right = penX + (float(g.xOffset) + float(g.width)) * scaleX;
        const float lower = penY + float(g.yOffset) * scaleY;
        const float upper = penY + (float(g.yOffset) + float(g.height)) * scaleY;
        const float u0 = float(g.x) * k;
        const float u1 = float(g.width) * k + u0;
        const float t0 = float(g.y) * k;
        const float t1 = float(g.height) * k + t0;
        const float corners[8] = {left, lower, right, lower, right, upper, left, upper};
        // The lower corners take t1, the larger t, because t = 0 is the atlas's top row, so glyphs
        // are not drawn upside down.
        const float coords[8] = {u0, t1, u1, t1, u1, t0, u0, t0};
        for (int c = 0; c < 8; ++c) {
            p[c] = corners[c];
            t[c] = coords[c];
        }
        // Only xAdvance moves the pen; the offsets shift one quad without affecting the next.
        penX += float(g.xAdvance) * scaleX;
    }
    return quads;
}
