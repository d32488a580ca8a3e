#pragma once

#include <string>

#include "demo/demo.h"
#include "gl/render_targets.h"
#include "scenes/scene_passes.h"
#include "studio/views/view_images_gl.h"
#include "studio/views/buffer_views.h"
#include "studio/views/heat_view_gl.h"

// The moment the picture shows, for the heat views to draw again counted:
// the Demo that drew it, the scene, the frame time, and the parameters and
// camera it was drawn with (the free camera's where that was on).
struct HeatMoment {
    const Demo* demo = nullptr;  // none: the heat views have nothing to draw
    int scene = 0;
    float time = 0.0f;
    SceneView view;
};

// What the frame has to show, as the studio's loop hands it over after the
// picture is in the back buffer.
struct ViewSources {
    const RenderTargets& targets;
    ViewImage picture;        // the held picture: the window's size, 8 bits a channel
    int windowWidth = 0, windowHeight = 0;
    double time = 0.0;        // the transport's position, seconds
    bool newFrame = false;    // a frame was drawn since the last call
    HeatMoment heat;
};

// The studio's buffer views, pixel readout and before and after, on top of
// the loop: the keys and the pointer go in, the window's back buffer gets
// the view, and the overlay reads facts().
class StudioViews {
public:
    // `shaderRoot`: the shader folders the studio watches, which the heat
    // views' counted programs are spliced from; empty for the built-in texts.
    explicit StudioViews(GLProcLookup lookup, const std::string& shaderRoot = std::string())
        : viewer_(lookup), heat_(lookup, shaderRoot) {}

    // Which view is shown; the keys change it here.
    ViewSelection& selection() { return selection_; }
    void choose(int view) { selection_.choose(view); }
    // The pointer's position in window pixels from the top left.
    void pointerAt(int x, int y);

    // Draws the heat image again when a heat view is shown and a frame was
    // drawn since, does a store that was asked for, draws the view over the
    // back buffer (the picture as it is needs nothing), counts the
    // differing texels when the difference is shown and something changed,
    // and reads the value under the pointer.
    void show(const ViewSources& sources);

    const ViewFacts& facts() const { return facts_; }
    // The views read the frame's own pixels: a buffer or heat view, a stored
    // image compared, or a store asked for.
    bool needsEveryPixel() const {
        return selection_.view() != pictureView || selection_.comparison() != Comparison::present ||
               selection_.storeWanted();
    }
    const HeatView& heat() const { return heat_; }

private:
    // Reads the texel under the pointer of an image placed in the window.
    PixelReadout readUnderPointer(const ViewImage& image, const ViewSources& sources);
    // Draws an image over the window as its view shows it.
    void drawImage(const ViewImage& image, const RenderTarget& window);

    ViewImages viewer_;
    HeatView heat_;
    ViewSelection selection_;
    ViewFacts facts_;
    bool pointerKnown_ = false;
    int pointerX_ = 0, pointerY_ = 0;
    // Stores and drawn frames so far, and what the last count and the last
    // depth range were taken of: each is taken again when its image changed.
    long imageChanges_ = 0;
    long countedFor_ = -1;
    long rangedFor_ = -1;
    int rangedView_ = -1;
    // Frames drawn so far, and the one the heat image was drawn for.
    long framesSeen_ = 0;
    long heatDrawnFor_ = -1;
};
