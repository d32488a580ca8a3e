/*
 * Turns the view selection and the frame's sources into one drawn view plus the overlay's panel.
 * show() first carries out a pending store, then drops a stored image whose size no longer matches
 * its own view. It then refreshes the panel, redoing the depth legend and the differing-texel
 * count only when imageChanges_ has moved since each was last taken. pointerAt() records the
 * position that readUnderPointer() later maps to a texel of whichever image is being read.
 */
#include "studio/studio_views.h"

void StudioViews::pointerAt(int x, int y) {
    pointerKnown_ = true;
    pointerX_ = x;
    pointerY_ = y;
}

PixelReadout StudioViews::readUnderPointer(const ViewImage& image, const ViewSources& sources) {
    int x = 0, y = 0;
    const ViewPlacement placement = placeView(image.width, image.height, sources.windowWidth, sources.windowHeight);
    // Until the first pointerAt() call, or while the pointer lies outside the placed image, the
    // readout stays invalid, as a default PixelReadout.
    if (!pointerKnown_ ||
        !texelUnderPointer(placement, image.width, image.height, sources.windowHeight, pointerX_, pointerY_, x, y)) {
        return PixelReadout();
    }
    return viewer_.read(image, x, y);
}

void StudioViews::show(const ViewSources& sources) {
    ViewImage present = viewer_.imageOf(selection_.view(), sources.targets, sources.picture);
    if (selection_.storeWanted()) {
        viewer_.store(present);
        selection_.stored();
        panel_.storedAt = sources.time;
        // A store changes what the stored and difference comparisons show, so it counts as an
        // image change for both the legend and the count.
        ++imageChanges_;
    }
    const ViewImage& stored = viewer_.storedImage();
    // This only applies while the stored view is shown, since only then is present that same
    // view's image at the current size.
    if (selection_.haveStored() && selection_.view() == selection_.storedView() &&
        (stored.width != present.width || stored.height != present.height)) {
        selection_.dropStored();  // the window was resized since
    }
    if (sources.newFrame) ++imageChanges_;  // the present image changed

    const RenderTarget window{0, sources.windowWidth, sources.windowHeight};
    panel_.view = selection_.view();
    panel_.width = present.width;
    panel_.height = present.height;
    panel_.scale = placeView(present.width, present.height, window.width, window.height).scale;
    panel_.depth = present.depth;
    // The legend carries over between frames: with no new frame, no store and the same view, the
    // earlier range is reused, and the stored image is shaded by it too.
    if (present.depth && (rangedFor_ != imageChanges_ || rangedView_ != selection_.view())) {
        panel_.legend = viewer_.distanceRange(present);
        rangedFor_ = imageChanges_;
        rangedView_ = selection_.view();
    }
    panel_.comparison = selection_.comparison();
    panel_.haveStored = selection_.haveStored();
    panel_.storedView = selection_.storedView();
    // Cleared on each call, so a stored readout appears only while the stored image or the
    // difference is drawn.
    panel_.stored = PixelReadout();
    switch (selection_.comparison()) {
        case Comparison::present:
            if (selection_.view() != pictureView) viewer_.draw(present, panel_.legend, window);
            break;
        case Comparison::stored:
            viewer_.draw(stored, panel_.legend, window);
            panel_.stored = readUnderPointer(stored, sources);
            break;
        case Comparison::difference:
            // Counted only when a store or a new frame moved imageChanges_ since the last count;
            // otherwise the earlier count stays in the panel.
            if (countedFor_ != imageChanges_) {
                panel_.differingPixels = viewer_.countDiffering(present, stored);
                countedFor_ = imageChanges_;
            }
            viewer_.drawDifference(present, stored, window);
            panel_.stored = readUnderPointer(stored, sources);
            break;
    }
    panel_.present = readUnderPointer(present, sources);
}
