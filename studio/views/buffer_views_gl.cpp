/*
 * Turns each frame's sources into one shown view and into the facts the overlay reads. show() is
 * the entry point: it counts new frames, redraws the heat image at most once per counted frame,
 * takes a store when one is asked for, then fills facts_ and draws the present, stored or
 * difference image as the comparison says. Two counters gate the costly work: framesSeen_ gates
 * heat redraws, and imageChanges_, raised by new frames and by stores, gates the depth range and
 * the differing-pixel count. pointerAt only records a position, which readUnderPointer later maps
 * to a texel.
 */
#include "studio/views/buffer_views_gl.h"

void StudioViews::pointerAt(int x, int y) {
    // Until the first call, pointerKnown_ stays false and every readout comes back empty.
    pointerKnown_ = true;
    pointerX_ = x;
    pointerY_ = y;
}

PixelReadout StudioViews::readUnderPointer(const ViewImage& image, const ViewSources& sources) {
    int x = 0, y = 0;
    if (image.texture == 0) return PixelReadout();  // a view with nothing to show
    // The placement is taken from the current window size on each call, so a resize moves the
    // pointer-to-texel mapping without any stored state.
    const ViewPlacement placement = placeView(image.width, image.height, sources.windowWidth, sources.windowHeight);
    if (!pointerKnown_ ||
        !texelUnderPointer(placement, image.width, image.height, sources.windowHeight, pointerX_, pointerY_, x, y)) {
        return PixelReadout();
    }
    return viewer_.read(image, x, y);
}

void StudioViews::drawImage(const ViewImage& image, const RenderTarget& window) {
    if (image.texture == 0) {
        viewer_.drawNothing(window);
    } else if (image.heatChannel >= 0) {
        // The present frame's maximum tops the scale, for a stored image too.
        viewer_.drawHeat(image, heatScaleTop(facts_.steps), window);
    } else {
        viewer_.draw(image, facts_.legend, window);
    }
}

void StudioViews::show(const ViewSources& sources) {
    if (sources.newFrame) {
        ++framesSeen_;
        ++imageChanges_;  // the present image changed
    }
    const int channel = heatChannelOf(selection_.view());
    // A negative channel means no heat view is shown; otherwise the heat image is redrawn once per
    // new frame, and only when a Demo was handed over, else the last heat image stays.
    if (channel >= 0 && heatDrawnFor_ != framesSeen_ && sources.heat.demo != nullptr) {
        heat_.draw(*sources.heat.demo, sources.heat.scene, sources.heat.time, sources.heat.view);
        heatDrawnFor_ = framesSeen_;
    }
    ViewImage present = channel >= 0 ? heat_.image(channel)
                                     : viewer_.imageOf(selection_.view(), sources.targets, sources.picture);
    if (selection_.storeWanted()) {
        // A store asked for while nothing is shown is refused rather than storing an empty
        // texture.
        if (present.texture == 0) {
            selection_.storeRefused();
        } else {
            viewer_.store(present);
            selection_.stored();
            facts_.storedAt = sources.time;
            ++imageChanges_;
        }
    }
    const ViewImage& stored = viewer_.storedImage();
    // Drops the stored image only when it was taken of the view now shown and its size no longer
    // matches the present image.
    if (selection_.haveStored() && selection_.view() == selection_.storedView() && present.texture != 0 &&
        (stored.width != present.width || stored.height != present.height)) {
        selection_.dropStored();  // the window was resized since
    }

    const RenderTarget window{0, sources.windowWidth, sources.windowHeight};
    facts_.view = selection_.view();
    facts_.width = present.width;
    facts_.height = present.height;
    facts_.scale = present.texture != 0 ? placeView(present.width, present.height, window.width, window.height).scale
                                        : 1.0f;
    facts_.depth = present.depth;
    // The range is taken again only when the image changed or another view was chosen, so a still
    // frame of one depth view is ranged once.
    if (present.depth && (rangedFor_ != imageChanges_ || rangedView_ != selection_.view())) {
        facts_.legend = viewer_.distanceRange(present);
        rangedFor_ = imageChanges_;
        rangedView_ = selection_.view();
    }
    facts_.heatChannel = channel;
    if (channel >= 0) {
        facts_.steps = present.texture != 0 ? heat_.statistics(channel) : StepStatistics();
        facts_.heatScene = sources.heat.scene;
        const MarchingScene* marching = marchingSceneOf(sources.heat.scene);
        facts_.secondLoop = marching != nullptr ? marching->secondLoop : nullptr;
        facts_.heatProblem = heat_.problem();
    }
    facts_.comparison = selection_.comparison();
    facts_.haveStored = selection_.haveStored();
    facts_.storedView = selection_.storedView();
    // Reset on each call, so the present comparison, which never reads the stored image, keeps no
    // value from an earlier comparison.
    facts_.stored = PixelReadout();
    switch (selection_.comparison()) {
        case Comparison::present:
            // The picture view is already in the back buffer, so nothing is drawn over it.
            if (selection_.view() != pictureView) drawImage(present, window);
            break;
        case Comparison::stored:
            drawImage(stored, window);
            facts_.stored = readUnderPointer(stored, sources);
            break;
        case Comparison::difference:
            if (present.texture == 0) {
                // Nothing to compare with: a heat view of a scene that does not march.
                viewer_.drawNothing(window);
                facts_.differingPixels = -1;
                // Resetting countedFor_ forces a fresh count once a present image is back, even if
                // imageChanges_ has not moved.
                countedFor_ = -1;
                break;
            }
            // Counted again only after a new frame or a store raised imageChanges_.
            if (countedFor_ != imageChanges_) {
                facts_.differingPixels = viewer_.countDiffering(present, stored);
                countedFor_ = imageChanges_;
            }
            viewer_.drawDifference(present, stored, window);
            facts_.stored = readUnderPointer(stored, sources);
            break;
    }
    facts_.present = readUnderPointer(present, sources);
}
