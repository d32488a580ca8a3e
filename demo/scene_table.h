#pragma once

#include "scenes/post_chain.h"
#include "scenes/scene_passes.h"
#include "timeline/sections.h"

class Demo;

// When the spectral distortion is on: never, always, or only during the
// opening flash of the tube flight (4 s < t < 6 s).
enum class Distortion { off, on, openingFlash };

// Whether a scene's pass mixes in the previous frame's fringe image (its
// trail feedback): only then does its picture depend on the frames drawn
// before it.
enum class Trails { none, fedBack };

// Whether a scene's pass writes the depth of what its rays hit, or leaves
// every pixel at the far depth (so the occlusion image is white everywhere).
enum class Depth { traced, farPlane };

// One row per scene: how the drawing half draws it. The timeline half
// (scene choice and each scene's update) reads the section table in
// timeline/sections.h with the same Scene numbers.
struct SceneRow {
    Scene scene;
    // The scene's full-screen pass into sceneTarget.
    void (*pass)(const ScenePass& pass, float t);
    // The scene's own clock, when its pass does not run on the frame time.
    float (*clock)(float t, float beatLength);
    // Everything drawn after the pass: sprites, layer switch, particles,
    // quads and text.
    void (Demo::*layers)(float t);
    bool depthOfField;
    bool postProcess;
    Distortion distortion;
    Trails trails;
    Depth depth;
};

// The row of a scene number 1 to 7.
const SceneRow& sceneRow(int sceneId);

// A short name for each scene number ("lattice"), "(none)" outside 1 to 7.
const char* sceneName(int sceneId);

// The post switches a row sets for a frame at time t.
PostSwitches postSwitchesOf(const SceneRow& row, float t);
