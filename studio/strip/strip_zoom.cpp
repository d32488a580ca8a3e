/*
 * Holds the stretch of the production that is shown, as a start and a span in seconds. Every
 * change to it ends in clampToProduction, so the view always lies inside the production and is no
 * narrower than the narrowest span. It also turns wheel notches into zoom factors and picks the
 * spacing of grid lines.
 */
#include "studio/strip/strip_zoom.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kWholeSpan = productionEndTime;
constexpr double kNotchNarrowing = 0.8;
// In the view "a tenth of the way in" after a page.
constexpr double kFollowLead = 0.1;

}  // namespace

bool StripZoom::showsAll() const { return span_ >= kWholeSpan; }

// The span is clamped first because the start's upper bound depends on it. With a 30 s span the
// start may go up to the production's end minus 30 s.
void StripZoom::clampToProduction() {
    span_ = std::clamp(span_, narrowestStripSpan, kWholeSpan);
    start_ = std::clamp(start_, 0.0, kWholeSpan - span_);
}

void StripZoom::zoomAt(double fraction, double factor) {
    // This returns early on a factor that is zero, negative or NaN, since NaN fails the
    // comparison.
    if (!(factor > 0.0)) return;
    // The anchor is read before the span changes. Example: start 10, span 20, fraction 0.5 and
    // factor 0.8 give anchor 20, span 16 and start 12, so 20 s stays mid-view.
    const double anchor = timeAt(fraction);
    span_ = std::clamp(span_ * factor, narrowestStripSpan, kWholeSpan);
    start_ = anchor - fraction * span_;
    clampToProduction();
}

void StripZoom::scrollBy(double fraction) {
    start_ += fraction * span_;
    clampToProduction();
}

void StripZoom::follow(double seconds) {
    if (seconds >= start_ && seconds <= end()) return;
    // With a 30 s span, a position of 100 s puts the start at 97.
    start_ = seconds - kFollowLead * span_;
    clampToProduction();
}

void StripZoom::showAll() { set(0.0, kWholeSpan); }

void StripZoom::set(double start, double span) {
    if (!std::isfinite(start) || !std::isfinite(span)) return;
    start_ = start;
    span_ = span;
    clampToProduction();
}

// Two notches give 0.64, and one notch the other way gives 1.25.
double wheelZoomFactor(float steps) { return std::pow(kNotchNarrowing, static_cast<double>(steps)); }

long gridStepFrames(double pixelsPerFrame, double minimumPixels) {
    // Parts of a beat (24 frames), the beat, then one, four and sixteen bars and on.
    const long beat = seekFramesPerBeat, bar = seekFramesPerBeat * beatsPerBar;
    const long steps[] = {1, 2, 3, 6, 12, beat, bar, 4 * bar, 16 * bar, 64 * bar};
    for (long step : steps) {
        if (static_cast<double>(step) * pixelsPerFrame >= minimumPixels) return step;
    }
    // When even the widest step is too close, the widest is still returned.
    return steps[sizeof steps / sizeof steps[0] - 1];
}
