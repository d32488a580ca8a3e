#pragma once

// The profile in the studio's window: a lane under the timeline strip with
// a bar for each measured moment, as high as its frame time, and the five
// slowest moments listed above the panel; clicking one seeks there. Drawn
// with Dear ImGui between the platform's overlay frame calls.

#include <cstddef>

#include "studio/strip/strip_ui.h"
#include "studio/strip/strip_zoom.h"
#include "studio/transport/transport.h"

class ProfileRun;

constexpr float profileLaneHeight = 40.0f;
// The slowest moments listed.
constexpr size_t profileListedMoments = 5;

// Where the list's rows are, in window pixels: each row is a button across
// the list's width, the slowest at the top, the last row just above the
// panel.
constexpr float profileListLeft = 8.0f;
constexpr float profileListWidth = 300.0f;
constexpr float profileListTitleHeight = 20.0f;
constexpr float profileListRowHeight = 20.0f;
// The vertical centre of row `row` (0: the slowest) of a list of `rows`
// above a panel `panelHeight` high, in a window `windowHeight` high.
inline float profileListRowCentre(size_t row, size_t rows, float windowHeight, float panelHeight) {
    const float listBottom = windowHeight - panelHeight - 8.0f;
    return listBottom - (static_cast<float>(rows - row) - 0.5f) * profileListRowHeight;
}

// The lane at (x, y), `width` wide, inside the panel's window: the moments
// placed where `zoom` shows their times; while the profile is taken, its
// progress.
void drawProfileLane(const ProfileRun& run, const StripZoom& zoom, float x, float y, float width);

// The profile's lane, for the strip to draw under it.
StripLane profileStripLane(const ProfileRun& run);

// The list of the slowest moments once the profile is taken, above a panel
// `panelHeight` high; a click on one seeks there.
void drawSlowestMoments(const ProfileRun& run, Transport& transport, float panelHeight);
