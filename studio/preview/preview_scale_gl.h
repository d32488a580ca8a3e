#pragma once

#include <string>

#include "demo/demo.h"
#include "gl/gl_functions.h"
#include "studio/preview/preview_scale.h"

// The Demo drawn at the preview's size and drawn up to the window.
//
// The Demo renders at the process-wide screen size into targets of that
// size (Demo::resize makes both). The studio's own drawing (overlays,
// views, the held picture) goes by the window's size, which stays the
// process-wide size between the Demo's frames: the Demo's targets are made
// at the preview's size once when the divisor changes, and the screen size
// is the preview's only from beginFrame to endFrame, where the Demo draws.
// Its last pass then leaves the picture in the lower left corner of the
// back buffer, which endFrame draws up to the whole window, each pixel a
// block of divisor x divisor. Nothing is made while the divisor stays.
class PreviewPicture : public GLFunctions {
public:
    explicit PreviewPicture(GLProcLookup lookup);
    ~PreviewPicture();
    PreviewPicture(const PreviewPicture&) = delete;
    PreviewPicture& operator=(const PreviewPicture&) = delete;

    // The Demo renders at the window's size (width x height) over `divisor`
    // from now on: its targets are made again where their size differs. True
    // when that took the Demo back to every pixel from a preview size (its
    // carried images were cleared: the moment has to be replayed to be the
    // exact frame).
    bool use(Demo& demo, int divisor, int windowWidth, int windowHeight);

    int divisor() const { return divisor_; }
    bool reduced() const { return divisor_ > 1; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Around everything the Demo draws in a frame of the studio: the
    // process-wide size is the Demo's from beginFrame, the window's again
    // after endFrame, which draws the picture up to the window when it is
    // reduced and `drew` says a picture was drawn.
    void beginFrame();
    void endFrame(bool drew);

private:
    void makeImage();
    void releaseImage();

    int divisor_ = 1;
    int windowWidth_ = 0, windowHeight_ = 0;
    int width_ = 0, height_ = 0;            // the Demo's render size
    GLuint framebuffer_ = 0, texture_ = 0;  // the reduced picture, copied out of the back buffer
    bool inFrame_ = false;
};

// The preview as the studio's loop plays with it: the setting (a fixed
// divisor or auto), auto's choice from the frames it measures, and the
// picture at the divisor in use.
class PreviewPlayer {
public:
    PreviewPlayer(GLProcLookup lookup, const PreviewSetting& setting) : picture_(lookup), setting_(setting) {}

    const PreviewSetting& setting() const { return setting_; }
    // From the next frame on; auto starts again from every pixel.
    void choose(const PreviewSetting& setting);

    // Before the turn's drawing: the Demo renders at every pixel when
    // `everyPixel` (paused, a view or a comparison that reads the picture's
    // pixels), else at the setting's divisor (auto's choice). True when the
    // moment has to be drawn again to be exact: the Demo came back to every
    // pixel from a preview size.
    bool prepare(Demo& demo, bool everyPixel, int windowWidth, int windowHeight);
    // Around the turn's drawing (PreviewPicture::beginFrame, endFrame).
    void beginFrame() { picture_.beginFrame(); }
    void endFrame(bool drew) { picture_.endFrame(drew); }

    // A turn of the loop that played a frame took `milliseconds`: auto
    // measures it (not a turn whose drawing made the Demo's targets again).
    // Says on standard error when auto moved.
    void played(double milliseconds);

    int divisor() const { return picture_.divisor(); }
    bool reduced() const { return picture_.reduced(); }
    // What the overlay shows: "preview 1/4 of each side (auto)", "every pixel"...
    std::string label() const;

private:
    PreviewPicture picture_;
    PreviewSetting setting_;
    AutoPreview auto_;
    bool playing_ = false;  // the last prepare allowed a preview
    bool remade_ = false;   // and made the Demo's targets again
};
