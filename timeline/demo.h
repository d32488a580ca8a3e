#pragma once

#include <cstdint>

#include "timeline/camera.h"
#include "timeline/scene_parameters.h"
#include "timeline/vector_math.h"

// Scene choice from the time alone: 3 until 64 beats, then 7, 5, 4, 6, 1, 2 at
// the strict thresholds 64, 81, 129, 161, 288 and 335 beats.
int chooseScene(float t, float beatLength);

// Scene 6's camera phase 'a'..'g' for a time inside scene 6.
char latticeCameraPhase(float t, float beatLength);

// The one object that turns a time into a frame. Its timeline half (scene,
// parameters, camera) needs no GL context, so tools and tests can step through
// the whole schedule on a plain Demo.
class Demo {
public:
    Demo();

    // One frame at time t (seconds since playback started, non-decreasing):
    // the timeline half, then the drawing half into the window's back buffer.
    // Needs the GL context.
    void frame(float t);

    // The timeline half of a frame: timing, scene choice, the scene's tracks
    // and camera, then the camera update and the matrix copies.
    void updateTimeline(float t);

    int32_t loadingStep = 1;
    float currentTime = 0.0f;
    float previousTime = 0.0f;
    float deltaTime = 0.0f;
    float heightOverWidth = 0.0f;

    // Post-processing switches, always 0.0 or 1.0, set per scene by the drawing half.
    float depthOfFieldOn = 1.0f;
    float postProcessOn = 1.0f;
    float distortOn = 0.0f;

    Vec3 cameraPosition{0.1f, 0.1f, -10.1f};  // where a scene asks the camera to be
    Vec3 cameraDirection{0.0f, 0.0f, 0.0f};   // target minus position, not normalised
    float fovScale = 0.0f;                    // tan of half the vertical field of view
    Mat4 viewMatrix;
    Mat4 cameraMatrix;
    float beatLength = 0.48f;  // 125 beats per minute
    int32_t sceneId = 0;       // 0 until the first frame
    SceneParameters sceneParameters;
    Camera camera;

private:
    void drawFrame(float t);

    float beats(float n) const { return n * beatLength; }
    void placeCamera(Vec3 position, Vec3 target);

    void updateTubesScene(float t);     // scene 3
    void updatePictureScene(float t);   // scene 7
    void updateSpheresScene(float t);   // scene 5
    void updateMetaballScene(float t);  // scene 4
    void updateLatticeScene(float t);   // scene 6
    void updateTunnelScene(float t);    // scene 1
    void updateZoomScene(float t);      // scene 2
};
