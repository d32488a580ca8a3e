#pragma once

// The profile in the studio's window: a lane under the timeline strip with
// a bar for each measured moment, as high as its frame time, and the five
// slowest moments listed above the strip; clicking one seeks there. Drawn
// with Dear ImGui between the platform's overlay frame calls.

#include <cstddef>

#include "studio/overlay.h"

class ProfileRun;

constexpr float profileLaneHeight = 40.0f;
// The slowest moments listed.
constexpr size_t profileListedMoments = 5;

// Where the list's rows are, in window pixels: each row is a button across
// the list's width.
constexpr float profileListLeft = 8.0f;
constexpr float profileListWidth = 300.0f;
constexpr float profileListTitleHeight = 20.0f;
constexpr float profileListRowHeight = 20.0f;
// The vertical centre of row `row` (0: the slowest) of a list of `rows`,
// in a window `windowHeight` pixels high with the lane shown.
inline float profileListRowCentre(size_t row, size_t rows, float windowHeight) {
    const float listBottom = windowHeight - timelineStripHeight - profileLaneHeight - 8.0f;
    return listBottom - static_cast<float>(rows - row) * profileListRowHeight + 0.5f * profileListRowHeight;
}

// The lane and the list: while the profile is taken, its progress; once
// taken, the bars and the slowest moments, a click on one seeking there.
void drawProfileLane(const ProfileRun& run, Transport& transport);
