#pragma once

// The zoom scene's pattern and the overlays laid over the picture, each 1024
// texels square.

#include "image_tools.h"

// A folding fractal, intricate at every scale.
Canvas zoomPattern();
// Film grain around 0.5 with scratches, dust flecks and warm light leaks:
// one heavily scratched, one with the stronger leaks.
Canvas scratchedFilm();
Canvas leakingFilm();
// Smudges, streaks and specks on the lens.
Canvas lensDirt();
