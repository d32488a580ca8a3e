#pragma once

#include <limits>

#include "assets/catalogue_texture.h"
#include "core/vector_math.h"

// The block the scenes write and the drawing half reads. A scene writes only
// its own parameters; the rest keep the value last written, so the timeline
// has to run forward from 0. Until a scene first writes a parameter it holds
// NaN: nothing legitimately reads it then, and a NaN makes a premature read
// visible instead of silently yielding 0.
struct SceneParameters {
    static constexpr float unset = std::numeric_limits<float>::quiet_NaN();

    float motionValue = unset;
    float sceneFade = unset;
    float overlayAmount = unset;
    float layerFade = unset;
    float fieldOfView = unset;  // vertical, in degrees
    float focalDepth = unset;
    float fstop = unset;
    float sceneControl = unset;
    float rotSpeed = unset;
    float trails = unset;
    float particleFade = unset;
    float particleControl1 = unset;
    float particleControl2 = unset;
    float particleControl3 = unset;
    Vec3 spritePosition{0.0f, 0.0f, 0.0f};
    CatalogueTexture overlayTexture = CatalogueTexture::none;
};
