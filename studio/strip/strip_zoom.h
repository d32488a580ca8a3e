#pragma once

// The stretch of the production that the timeline strip and the lanes show,
// zoomed with the mouse wheel from the whole production down to a few frames
// of the 50 fps seek grid, and scrolled along it. GL-free: the overlay maps
// pixels through it.

#include "timeline/production_clock.h"

// The narrowest view: 20 grid frames, so that at any usual window width each
// frame is tens of pixels wide and can be clicked on its own.
constexpr double narrowestStripSpan = 20.0 / seekFramesPerSecond;

class StripZoom {
public:
    double start() const { return start_; }
    double span() const { return span_; }
    double end() const { return start_ + span_; }
    bool showsAll() const;

    // The time at a fraction of the width (0 the left edge, 1 the right),
    // and the fraction at which a time shows (outside 0..1 when out of view).
    double timeAt(double fraction) const { return start_ + fraction * span_; }
    double fractionOf(double seconds) const { return (seconds - start_) / span_; }

    // Narrows (factor below 1) or widens the view, keeping the time under
    // `fraction` of the width where it is; the view stays inside the
    // production and between the narrowest span and the whole.
    void zoomAt(double fraction, double factor);
    // Moves the view by a fraction of its width (positive: later).
    void scrollBy(double fraction);
    // A position outside the view (playback ran off its right edge, a jump
    // landed elsewhere) pages the view so that it shows a tenth of the way
    // in; a position in view leaves it as it is.
    void follow(double seconds);
    void showAll();
    // Puts the view at `start`, `span` seconds wide, within the same limits.
    void set(double start, double span);

private:
    void clampToProduction();

    double start_ = 0.0;
    double span_ = productionEndTime;
};

// The zoom factor for `steps` notches of the mouse wheel (positive: towards
// the user's fingers, in): each notch narrows the view by a fifth.
double wheelZoomFactor(float steps);

// The spacing of grid lines, in seek frames, for a view where a frame is
// `pixelsPerFrame` wide: the finest of frames, parts of a beat, beats, bars
// and groups of bars whose lines stand at least `minimumPixels` apart. Every
// spacing divides a beat or is a whole number of bars, so the lines fall on
// beats.
long gridStepFrames(double pixelsPerFrame, double minimumPixels);
