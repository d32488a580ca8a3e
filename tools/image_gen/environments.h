#pragma once

// The environments of the scenes, as the cube maps the image list names.

#include "image_tools.h"

// The colour seen in the unit direction d.
Colour neonDusk(Vec d);   // reflected by the chrome metaballs
Colour deepSpace(Vec d);  // dim, large structures
Colour nebula(Vec d);     // dense stars: the spheres' backdrop and the planet's surface

// Face `face` (+X, -X, +Y, -Y, +Z, -Z: GL's order, and the image list's) of
// an environment's cube map, 1024 texels square, top row first.
Canvas cubeFace(Colour (*environment)(Vec), int face);
