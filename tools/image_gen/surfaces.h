#pragma once

// The tiling surfaces of the scenes.

#include "image_tools.h"

// A surface's colour and the normal map of its relief, both 1024 texels
// square and tiling.
struct TilingSurface {
    Canvas albedo, normal;
};

TilingSurface weatheredRock();
// A 4 x 4 grid of panels with bevelled seams, brushed streaks and rivets.
TilingSurface machinedPanels();
