#include "app/loading_screen.h"

#include <GL/gl.h>
#include <GL/glext.h>  // not pulled in by every platform's gl.h

#include "loading_text_image.h"  // generated at build time

namespace {

struct Rgb {
    float r, g, b;
};

constexpr Rgb kBlack{0.0f, 0.0f, 0.0f};
constexpr Rgb kLightGrey{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f};
constexpr Rgb kDarkGrey{40.0f / 255.0f, 40.0f / 255.0f, 40.0f / 255.0f};

constexpr unsigned kFramebuffer = 0x8D40;  // GL_FRAMEBUFFER
constexpr unsigned kFramebufferBinding = 0x8CA6;

void fillSpan(int32_t windowHeight, int32_t left, int32_t top, int32_t right, int32_t bottom, Rgb colour) {
    if (right <= left || bottom <= top) return;
    // Window rows count from the top; GL's from the bottom.
    glScissor(left, windowHeight - bottom, right - left, bottom - top);
    glClearColor(colour.r, colour.g, colour.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// A filled rectangle as a desktop 2D API draws it with its default one-pixel
// black pen: the outline takes the outermost pixels, the brush fills the rest.
// An empty rectangle draws nothing.
void drawRectangle(int32_t windowHeight, int32_t left, int32_t top, int32_t right, int32_t bottom, Rgb brush) {
    if (right <= left || bottom <= top) return;
    fillSpan(windowHeight, left, top, right, bottom, kBlack);
    fillSpan(windowHeight, left + 1, top + 1, right - 1, bottom - 1, brush);
}

void drawText(int32_t windowWidth, int32_t windowHeight, int32_t x, int32_t y) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, windowWidth, 0.0, windowHeight, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    // Start from a raster position that is surely valid, then move it with an
    // empty bitmap, which may take it outside the window (text partly off
    // screen is clipped, not dropped).
    glRasterPos2i(0, 0);
    glBitmap(0, 0, 0.0f, 0.0f, static_cast<float>(x), static_cast<float>(windowHeight - y), nullptr);
    glPixelZoom(1.0f, -1.0f);  // the image's top row first, drawn downwards
    glDrawPixels(loadingTextWidth, loadingTextHeight, GL_LUMINANCE, GL_UNSIGNED_BYTE, loadingTextPixels);
    glPixelZoom(1.0f, 1.0f);

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

}  // namespace

LoadingScreenLayout loadingScreenLayout(int32_t width, int32_t height, int32_t step) {
    LoadingScreenLayout layout;
    layout.textX = (width - 270) >> 1;
    layout.textY = (height - 38) >> 1;
    layout.barLeft = (width * 48) >> 8;
    layout.barBottom = (height * 150) >> 8;
    layout.barTop = layout.barBottom - ((height * 12) >> 8);
    layout.frameRight = (width * 208) >> 8;
    layout.fillRight = ((3 * step + 48) * width) >> 8;
    return layout;
}

void paintLoadingScreen(const LoadingScreenGL& gl, int32_t width, int32_t height, int32_t step) {
    GLint framebuffer = 0, program = 0, alignment = 4;
    GLint viewport[4];
    GLfloat clearColour[4];
    glGetIntegerv(kFramebufferBinding, &framebuffer);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean blend = glIsEnabled(GL_BLEND);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);

    if (gl.bindFramebuffer != nullptr) gl.bindFramebuffer(kFramebuffer, 0);
    if (gl.useProgram != nullptr) gl.useProgram(0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    const LoadingScreenLayout layout = loadingScreenLayout(width, height, step);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    drawText(width, height, layout.textX, layout.textY);
    glEnable(GL_SCISSOR_TEST);
    drawRectangle(height, layout.barLeft, layout.barTop, layout.frameRight, layout.barBottom, kDarkGrey);
    drawRectangle(height, layout.barLeft, layout.barTop, layout.fillRight, layout.barBottom, kLightGrey);

    if (!scissor) glDisable(GL_SCISSOR_TEST);
    if (blend) glEnable(GL_BLEND);
    if (depthTest) glEnable(GL_DEPTH_TEST);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    if (gl.useProgram != nullptr) gl.useProgram(static_cast<unsigned>(program));
    if (gl.bindFramebuffer != nullptr) gl.bindFramebuffer(kFramebuffer, static_cast<unsigned>(framebuffer));
}
