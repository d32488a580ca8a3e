/*
 * Builds the corner texture described in the header: packNoiseCorners gathers, on the CPU, four
 * packed corner values for every texel, and updateNoiseCorners reads the noise texture back from
 * GL, packs it and uploads the result as an integer texture.
 */
#include "scenes/noise_corners.h"

void packNoiseCorners(const std::vector<uint8_t>& rgba, std::vector<uint16_t>& corners) {
    constexpr int n = noiseCornersSize;
    corners.assign(size_t(n) * n * 4, 0);
    const auto redGreen = [&](int x, int y) {
        // Masking with n - 1 wraps because n is a power of two: at x = 255 the right neighbour x +
        // 1 = 256 becomes column 0.
        const size_t texel = (size_t((y & (n - 1))) * n + size_t(x & (n - 1))) * 4;
        // Red goes in the low byte and green in the high: red 0x12 with green 0x34 gives 0x3412.
        return uint16_t(rgba[texel] | (rgba[texel + 1] << 8));
    };
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            uint16_t* out = &corners[(size_t(y) * n + size_t(x)) * 4];
            out[0] = redGreen(x, y);
            out[1] = redGreen(x + 1, y);
            out[2] = redGreen(x, y + 1);
            out[3] = redGreen(x + 1, y + 1);
        }
    }
}

void updateNoiseCorners(GLuint noiseTexture, GLuint& corners) {
    constexpr int n = noiseCornersSize;
    std::vector<uint8_t> rgba(size_t(n) * n * 4);
    glBindTexture(GL_TEXTURE_2D, noiseTexture);
    // glGetTexImage writes all of level 0, so the noise texture must be noiseCornersSize square in
    // RGBA for `rgba` to hold it.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<uint16_t> packed;
    packNoiseCorners(rgba, packed);
    // A name is made only on the first call; later calls replace the storage of the same texture.
    if (corners == 0) glGenTextures(1, &corners);
    glBindTexture(GL_TEXTURE_2D, corners);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16UI, n, n, 0, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT, packed.data());
    // Integer textures are never filtered, and this one has no other levels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
}
