#pragma once

// The clocks and switches some scenes derive from the frame time, GL-free so
// that the timeline's tools and tests see exactly what the drawing half uses.

// Scene 6's own clock, remapped per camera phase (it jumps at 240, 256 and
// 272 beats, cutting the lattice's motion).
float latticeClock(float t, float beatLength);

// Scene 1's tile image (0 to 5, one a second) and whether the tiles replace
// it (off and on every six seconds, on for good from 328 beats).
void tunnelTile(float t, float beatLength, int& image, float& tilesOn);

// Scene 2's caption pair: 0, then 1 after 351 beats, 2 after 363 beats.
int zoomCaptionPair(float t, float beatLength);
