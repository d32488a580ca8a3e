#pragma once

#include "gl/render_targets.h"
#include "studio/buffer_viewer.h"
#include "studio/buffer_views.h"

// What the frame has to show, as the studio's loop hands it over after the
// picture is in the back buffer.
struct ViewSources {
    const RenderTargets& targets;
    ViewImage picture;        // the held picture: the window's size, 8 bits a channel
    int windowWidth = 0, windowHeight = 0;
    double time = 0.0;        // the transport's position, seconds
    bool newFrame = false;    // a frame was drawn since the last call
};

// The studio's buffer views, pixel readout and before and after, on top of
// the loop: the keys and the pointer go in, the window's back buffer gets
// the view, and the overlay reads panel().
class StudioViews {
public:
    explicit StudioViews(GLProcLookup lookup) : viewer_(lookup) {}

    // A view key (see ViewSelection); true when the key was one.
    bool takeKey(char key, bool shift) { return selection_.takeKey(key, shift); }
    void choose(int view) { selection_.choose(view); }
    // The pointer's position in window pixels from the top left.
    void pointerAt(int x, int y);

    // Does a store that was asked for, draws the view over the back buffer
    // (the picture as it is needs nothing), counts the differing texels
    // when the difference is shown and something changed, and reads the
    // value under the pointer.
    void show(const ViewSources& sources);

    const ViewPanel& panel() const { return panel_; }

private:
    // Reads the texel under the pointer of an image placed in the window.
    PixelReadout readUnderPointer(const ViewImage& image, const ViewSources& sources);

    BufferViewer viewer_;
    ViewSelection selection_;
    ViewPanel panel_;
    bool pointerKnown_ = false;
    int pointerX_ = 0, pointerY_ = 0;
    // Stores and drawn frames so far, and what the last count and the last
    // depth range were taken of: each is taken again when its image changed.
    long imageChanges_ = 0;
    long countedFor_ = -1;
    long rangedFor_ = -1;
    int rangedView_ = -1;
};
