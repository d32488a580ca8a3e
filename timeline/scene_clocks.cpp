/*
 * Derives scene clocks and switches from the frame time and the beat length, with no state of its
 * own, by comparing t against beat counts multiplied by beatLength with strict greater-than tests.
 */
#include "timeline/scene_clocks.h"

#include <cmath>

// Each jump shows as a cut in the lattice's motion.
float latticeClock(float t, float beatLength) {
    // The latest threshold is tested first, so the first test that passes picks the phase.
    if (t > 272.0f * beatLength) return 1.9f * t - 2.0f;
    if (t > 256.0f * beatLength) return 1.3f * t;
    if (t > 240.0f * beatLength) return 2.0f * t - 6.0f;
    return t - 5.0f;
}

void tunnelTile(float t, float beatLength, int& image, float& tilesOn) {
    image = static_cast<int>(std::floor(static_cast<double>(t - 2.0f))) % 6;
    int c = static_cast<int>(std::floor(static_cast<double>((t - 2.0f) * 0.16666667f))) % 2;
    if (t > 328.0f * beatLength) c = 1;
    tilesOn = static_cast<float>(c);
}

int zoomCaptionPair(float t, float beatLength) {
    int k = 0;
    if (t > 351.0f * beatLength) k = 1;
    if (t > 363.0f * beatLength) k = 2;
    return k;
}
