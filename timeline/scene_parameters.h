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

// The scalar parameters by name, in the block's order: for every tool that
// shows them (the timeline dump, the studio's inspector).
struct NamedSceneParameter {
    const char* name;
    float SceneParameters::*field;
};

constexpr NamedSceneParameter namedSceneParameters[] = {
    {"motionValue", &SceneParameters::motionValue},
    {"sceneFade", &SceneParameters::sceneFade},
    {"overlayAmount", &SceneParameters::overlayAmount},
    {"layerFade", &SceneParameters::layerFade},
    {"fieldOfView", &SceneParameters::fieldOfView},
    {"focalDepth", &SceneParameters::focalDepth},
    {"fstop", &SceneParameters::fstop},
    {"sceneControl", &SceneParameters::sceneControl},
    {"rotSpeed", &SceneParameters::rotSpeed},
    {"trails", &SceneParameters::trails},
    {"particleFade", &SceneParameters::particleFade},
    {"particleControl1", &SceneParameters::particleControl1},
    {"particleControl2", &SceneParameters::particleControl2},
    {"particleControl3", &SceneParameters::particleControl3},
};
