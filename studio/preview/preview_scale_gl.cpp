/*
 * PreviewPicture shrinks the demo's targets to a preview size and, between beginFrame and
 * endFrame, sets the global screen size to that size for the demo's own drawing. It then blits the
 * drawn corner of the back buffer up to the whole window through its own texture. PreviewPlayer
 * picks each frame's divisor from the setting, auto's state and whether every pixel is wanted. It
 * also passes played frame times back to auto.
 */
#include "studio/preview/preview_scale_gl.h"

#include <cstdio>

#include "core/screen_size.h"
#include "gl/render_targets.h"

PreviewPicture::PreviewPicture(GLProcLookup lookup) { load(lookup); }

PreviewPicture::~PreviewPicture() { releaseImage(); }

void PreviewPicture::releaseImage() {
    // Deletes only names that exist, then zeroes them, so a second release or the destructor does
    // nothing.
    if (texture_ != 0) glDeleteTextures(1, &texture_);
    if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
    texture_ = framebuffer_ = 0;
}

void PreviewPicture::makeImage() {
    releaseImage();
    // At divisor 1 the demo draws at full size, so no image is needed.
    if (divisor_ <= 1) return;
    // An 8-bit image the size given, nearest filtered, as its own target.
    RenderTarget target;
    createFramebuffer(*this, target, width_, height_);
    createColourTexture(*this, texture_, GL_RGBA8, GL_COLOR_ATTACHMENT0, width_, height_, 0, 0);
    unbindFramebuffer(*this);
    framebuffer_ = target.framebuffer;
}

// Returns true only when this call resized the demo's targets and left the reduced state, that is,
// went back to full size.
bool PreviewPicture::use(Demo& demo, int divisor, int windowWidth, int windowHeight) {
    const bool wasReduced = reduced();
    // For example, a 1280×720 window at divisor 4 gives 320×180.
    const int width = previewLength(windowWidth, divisor, kNarrowestPreview);
    const int height = previewLength(windowHeight, divisor, kLowestPreview);
    const RenderTarget& scene = demo.renderTargets().sceneTarget;
    // The sizes are compared with the demo's scene target, so demo.resize runs only when the
    // targets actually differ.
    const bool sizeChanged = scene.width != width || scene.height != height;
    const bool imageChanged = divisor != divisor_ || width != width_ || height != height_;
    divisor_ = divisor;
    windowWidth_ = windowWidth;
    windowHeight_ = windowHeight;
    width_ = width;
    height_ = height;
    if (sizeChanged) {
        demo.resize(width, height);
        // The window keeps its size for everything but the Demo's drawing.
        screenWidth = static_cast<int16_t>(windowWidth);
        screenHeight = static_cast<int16_t>(windowHeight);
        glViewport(0, 0, windowWidth, windowHeight);
    }
    // The image is remade whenever the divisor or preview size changes.
    if (imageChanged) makeImage();
    return sizeChanged && wasReduced && !reduced();
}

// While reduced, the globals carry the preview size, so the demo draws into the lower-left corner
// of the back buffer. inFrame_ lets endFrame restore the sizes only after this call.
void PreviewPicture::beginFrame() {
    if (!reduced()) return;
    screenWidth = static_cast<int16_t>(width_);
    screenHeight = static_cast<int16_t>(height_);
    inFrame_ = true;
}

void PreviewPicture::endFrame(bool drew) {
    if (!inFrame_) return;
    inFrame_ = false;
    screenWidth = static_cast<int16_t>(windowWidth_);
    screenHeight = static_cast<int16_t>(windowHeight_);
    // Without a drawn frame, the sizes are restored but nothing is blitted.
    if (!drew) return;
    // A blit within one framebuffer may not overlap itself: the corner goes
    // out to the picture's own image first, then up to the whole window.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    // Nearest filtering scales the corner to the window: at 320×180 to 1280×720, each preview
    // pixel becomes a 4×4 block.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth_, windowHeight_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Bindings and the viewport go back to the window's back buffer for whatever is drawn next.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glViewport(0, 0, windowWidth_, windowHeight_);
}

// Auto restarts from divisor 1 whenever a setting is chosen.
void PreviewPlayer::choose(const PreviewSetting& setting) {
    setting_ = setting;
    auto_.restartAt(1);
}

bool PreviewPlayer::prepare(Demo& demo, bool everyPixel, int windowWidth, int windowHeight) {
    // Starting to play again after a pause or an every-pixel frame restarts auto's measurements at
    // its current divisor.
    if (!everyPixel && !playing_) auto_.restartAt(auto_.divisor());  // times from before a pause are stale
    playing_ = !everyPixel;
    const int wanted = everyPixel ? 1 : setting_.automatic ? auto_.divisor() : setting_.divisor;
    const RenderTarget& scene = demo.renderTargets().sceneTarget;
    const int oldWidth = scene.width, oldHeight = scene.height;
    const bool replay = picture_.use(demo, wanted, windowWidth, windowHeight);
    // remade_ marks a frame whose targets changed size, so played does not count that frame's
    // time.
    remade_ = scene.width != oldWidth || scene.height != oldHeight;
    return replay;
}

void PreviewPlayer::played(double milliseconds) {
    // Times count only while playing under auto, and the first frame after a resize is skipped.
    if (!playing_ || !setting_.automatic) return;
    if (remade_) {
        remade_ = false;
        return;
    }
    const int before = auto_.divisor();
    if (!auto_.frameTook(milliseconds)) return;
    const auto scale = [](int divisor) {
        return divisor == 1 ? std::string("every pixel") : "1/" + std::to_string(divisor) + " of each side";
    };
    std::fprintf(stderr, "kalmerion-studio: preview auto: %s (a frame took %.0f ms at %s)\n",
                 scale(auto_.divisor()).c_str(), milliseconds, scale(before).c_str());
    std::fflush(stderr);
}

std::string PreviewPlayer::label() const {
    // Paused, or while the frame's own pixels are looked at, the setting has
    // no say.
    const std::string how = playing_ && setting_.automatic ? " (auto)" : "";
    // The "(auto)" note is added only while playing under auto.
    if (!reduced()) return "every pixel" + how;
    return "preview 1/" + std::to_string(divisor()) + " of each side" + how;
}
