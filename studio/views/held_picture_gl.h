#pragma once

#include <cstdint>
#include <vector>

#include "gl/gl_functions.h"

// The demo's last picture, kept in a texture of the window's size: while
// the transport stands still the studio shows it again under the overlays
// instead of drawing the frame again (which would feed the trail feedback
// once more and change the picture).
class HeldPicture : public GLFunctions {
public:
    explicit HeldPicture(GLProcLookup lookup);

    // (Re)makes the texture for a window of width x height.
    void resize(int width, int height);
    // Copies the window's back buffer, where the demo's frame just ended.
    void hold();
    // Draws the held picture into the window's back buffer.
    void show();
    // The held picture as RGB bytes, bottom row first.
    void readRgb(std::vector<uint8_t>& rgb);

    // The texture that holds it (8 bits a channel), remade by resize.
    GLuint texture() const { return texture_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void blit(GLuint from, GLuint to);

    GLuint framebuffer_ = 0;
    GLuint texture_ = 0;
    int width_ = 0;
    int height_ = 0;
};
