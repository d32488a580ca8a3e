/*
 * Keeps a copy of the window's back buffer in a framebuffer of its own with one 8-bit RGBA
 * texture, and copies it back or reads it as bytes, so a still picture can be shown again without
 * drawing the frame. resize must run before hold, show or readRgb, since all three use the
 * framebuffer and size it sets. Each copy or read ends with framebuffer 0 bound and the back
 * buffer as read and draw buffer.
 */
#include "studio/views/held_picture_gl.h"

#include <cstddef>

#include "gl/render_targets.h"

HeldPicture::HeldPicture(GLProcLookup lookup) {
    load(lookup);
}

// The old texture and framebuffer are deleted first, so a resize loses the held picture and it
// must be held again.
void HeldPicture::resize(int width, int height) {
    if (texture_ != 0) glDeleteTextures(1, &texture_);
    if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
    width_ = width;
    height_ = height;
    // An 8-bit image the size given, nearest filtered, as its own target.
    RenderTarget target;
    createFramebuffer(*this, target, width, height);
    createColourTexture(*this, texture_, GL_RGBA8, GL_COLOR_ATTACHMENT0, width, height, 0, 0);
    unbindFramebuffer(*this);
    framebuffer_ = target.framebuffer;
}

void HeldPicture::blit(GLuint from, GLuint to) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glReadBuffer(from == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glDrawBuffer(to == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glDrawBuffer(GL_BACK);
}

void HeldPicture::hold() { blit(0, framebuffer_); }

void HeldPicture::show() { blit(framebuffer_, 0); }

void HeldPicture::readRgb(std::vector<uint8_t>& rgb) {
    rgb.resize(static_cast<size_t>(width_) * height_ * 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // A row of width * 3 bytes need not be a multiple of four; alignment 1 keeps the rows packed
    // to match the vector's size.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
}
