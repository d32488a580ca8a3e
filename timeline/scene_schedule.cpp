// The timeline half of a frame: which scene plays, what its keyframe tracks
// say, and where its camera stands. Key times written in beats are rebuilt from
// beatLength on every frame, in single precision, exactly as the thresholds.

#include <cmath>

#include "timeline/keyframe_track.h"
#include "timeline/timeline.h"

namespace {

constexpr float kPi = 3.1415927f;

}  // namespace

// Evaluates a key array under its name: the function that declares it and
// its own name there, by which the studio's key editing finds the array in
// this file and hands the timeline its edited keys. Each key array of a
// function therefore has a name of its own.
#define KEYED(keys, t, driven) keyed(keys, TrackName{__func__, #keys}, t, driven)

int chooseScene(float t, float beatLength) {
    // Each test stands on its own; all comparisons are strict.
    Scene scene = sceneSections[0].scene;
    for (int i = 1; i < sceneCount; ++i) {
        if (t > static_cast<float>(sceneSections[i].startBeat) * beatLength) scene = sceneSections[i].scene;
    }
    return static_cast<int>(scene);
}

char latticeCameraPhase(float t, float beatLength) {
    char phase = 'a';
    for (int cut : latticePhaseBeats) {
        if (t < static_cast<float>(cut) * beatLength) return phase;
        ++phase;
    }
    return phase;
}

const Timeline::SceneUpdate Timeline::sceneUpdates[sceneCount + 1] = {
    nullptr,
    &Timeline::updateTunnelScene,    // 1
    &Timeline::updateZoomScene,      // 2
    &Timeline::updateTubesScene,     // 3
    &Timeline::updateMetaballScene,  // 4
    &Timeline::updateSpheresScene,   // 5
    &Timeline::updateLatticeScene,   // 6
    &Timeline::updatePictureScene,   // 7
};

void Timeline::updateTimeline(float t) {
    previousTime = currentTime;
    currentTime = t;
    deltaTime = currentTime - previousTime;

    sceneId = chooseScene(t, beatLength);
    const SceneUpdate update = sceneUpdates[sceneId];
    (this->*update)(t);

    // The product is formed before the division, in single precision.
    fovScale = tangentOf(sceneParameters.fieldOfView * kPi / 360.0f);
    camera.update();
    viewMatrix = camera.viewMatrix;
    cameraMatrix = camera.cameraMatrix;
}

void Timeline::initTimeline() { camera.position = cameraPosition; }

void Timeline::runTimelineTo(float end, float framesPerSecond) {
    int frame = 0;
    if (sceneId != 0) frame = static_cast<int>(std::floor(currentTime * framesPerSecond)) + 1;
    for (;; ++frame) {
        const float t = static_cast<float>(frame) / framesPerSecond;
        if (t >= end) break;
        updateTimeline(t);
    }
    updateTimeline(end);
}

void Timeline::placeCamera(Vec3 position, Vec3 target) {
    cameraPosition = position;
    camera.position = cameraPosition;
    cameraDirection = target - camera.position;
    camera.forward = cameraDirection;
}

// Scene 3: the tube flight that opens the production. It comes
// first and writes every parameter except spritePosition.
void Timeline::updateTubesScene(float t) {
    SceneParameters& p = sceneParameters;
    const float layerFade[] = {0, 0, 10, 1, 18, 1, 24, 0, endKeyTime, 0};
    const float sceneFade[] = {0, 0, 16, 0, 20, 1, endKeyTime, 1};
    const float particleFade[] = {0, 0, 5, 0, 20, 1, endKeyTime, 1};
    const float sceneControl[] = {0, 0, beats(titleRiseBeat), 0, beats(64), 1, endKeyTime, 1};
    const float motion[] = {0, -5, beats(16), -5, beats(24), 5, beats(32), -5, endKeyTime, -5};

    p.layerFade = KEYED(layerFade, t, drives(&SceneParameters::layerFade));
    p.sceneFade = KEYED(sceneFade, t, drives(&SceneParameters::sceneFade));
    p.particleFade = KEYED(particleFade, t, drives(&SceneParameters::particleFade));
    p.sceneControl = KEYED(sceneControl, t, drives(&SceneParameters::sceneControl));
    p.motionValue = KEYED(motion, t, drives(&SceneParameters::motionValue));
    p.overlayAmount = 0.7f;
    p.overlayTexture = CatalogueTexture::overlayTextureB;
    p.fieldOfView = 160.0f;
    p.focalDepth = 5.0f;
    p.fstop = 50.0f;
    p.rotSpeed = 0.0f;
    p.trails = 0.0f;
    p.particleControl1 = 50.0f;
    p.particleControl2 = 6.0f * t + 5.0f;
    p.particleControl3 = 0.0f;

    placeCamera({0.0f, 0.0f, 6.0f * t + 5.0f}, {0.0f, 0.0f, 6.0f * t + 1005.0f});
}

// Scene 7, the title picture. The camera and the field of view
// stay as scene 3 left them.
void Timeline::updatePictureScene(float t) {
    SceneParameters& p = sceneParameters;
    const float sceneFade[] = {beats(64), 1, beats(70), 0, endKeyTime, 0};
    const float layerFade[] = {beats(64), 1, beats(78), 1, beats(81), 0, endKeyTime, 0};

    p.sceneFade = KEYED(sceneFade, t, drives(&SceneParameters::sceneFade));
    p.layerFade = KEYED(layerFade, t, drives(&SceneParameters::layerFade));
    p.overlayAmount = 0.0f;
    p.overlayTexture = CatalogueTexture::zoomTexture;
}

// Scene 5: the four spheres.
void Timeline::updateSpheresScene(float t) {
    SceneParameters& p = sceneParameters;
    const float sceneFade[] = {beats(81), 0, beats(90), 1, beats(127), 1, beats(129), 0, endKeyTime, 0};
    // The second key lies after the scene's end: within the scene the value
    // only travels part of the way from -70 towards 50.
    const float sceneControl[] = {beats(81), -70, beats(144), 50, endKeyTime, 50};
    const float motion[] = {beats(81), -50, beats(112), -25, endKeyTime, -25};

    p.sceneFade = KEYED(sceneFade, t, drives(&SceneParameters::sceneFade));
    p.sceneControl = KEYED(sceneControl, t, drives(&SceneParameters::sceneControl));
    p.motionValue = KEYED(motion, t, drives(&SceneParameters::motionValue) | drives(DrivenPoint::cameraTarget, 'z'));
    p.overlayAmount = 0.3f;
    p.overlayTexture = CatalogueTexture::overlayTextureB;
    p.fieldOfView = 60.0f;
    p.focalDepth = 5.0f;
    p.fstop = 50.0f;
    p.trails = 0.0f;
    p.particleFade = 1.0f;
    p.particleControl1 = 10.0f;
    p.particleControl2 = 0.0f;
    p.particleControl3 = 0.0f;
    p.spritePosition = {0.0f, 0.0f, -50.0f};

    placeCamera({20.0f, -7.0f, 32.0f}, {17.0f, -5.0f, -p.motionValue});
}

// Scene 4: the metaballs and the greetings. trails is not
// written here and keeps scene 5's value.
void Timeline::updateMetaballScene(float t) {
    SceneParameters& p = sceneParameters;
    const float sceneFade[] = {beats(129), 0, beats(133), 1, beats(metaballsFadeOutBeat), 1, beats(161), 0, endKeyTime, 0};
    const float layerFade[] = {beats(129), 0,  beats(greetingsBeat), 0, beats(149), 1, beats(metaballsFadeOutBeat), 1,
                               beats(161), 0,  endKeyTime, 0};

    p.sceneFade = KEYED(sceneFade, t, drives(&SceneParameters::sceneFade));
    p.layerFade = KEYED(layerFade, t, drives(&SceneParameters::layerFade));
    p.overlayAmount = 0.5f;
    p.overlayTexture = CatalogueTexture::zoomTexture;
    p.fieldOfView = 50.0f;
    p.focalDepth = 5.0f;
    p.fstop = 50.0f;
    p.particleFade = 1.0f;
    p.particleControl1 = 10.0f;
    p.particleControl2 = 0.0f;
    p.particleControl3 = 0.0f;

    // The camera is moved, not placed: it looks at the origin and drifts
    // sideways at 4 units per second, restarting at (0, 0, 18) during the
    // scene's first half beat. A stalled or backward frame leaves it standing.
    cameraDirection = Vec3{0.0f, 0.0f, 0.0f} - camera.position;
    camera.forward = cameraDirection;
    if (t > beats(129.0f) && t < beats(129.5f)) camera.position = {0.0f, 0.0f, 18.0f};
    if (deltaTime > 0.0f && deltaTime < 1.0f) {
        camera.position = camera.position - camera.right * (4.0f * deltaTime);
    }
}

// Scene 6: the lattice, with seven camera phases. The up vector
// carried through the near-vertical phases a to c stays turned afterwards.
void Timeline::updateLatticeScene(float t) {
    SceneParameters& p = sceneParameters;
    const float sceneFade[] = {beats(161), 1, beats(latticeFadeOutBeat), 1, beats(288), 0, endKeyTime, 0};
    const float sceneControl[] = {beats(161), 1, beats(192), 0, endKeyTime, 0};

    p.sceneFade = KEYED(sceneFade, t, drives(&SceneParameters::sceneFade));
    p.sceneControl = KEYED(sceneControl, t, drives(&SceneParameters::sceneControl));
    p.overlayAmount = 0.3f;
    p.overlayTexture = CatalogueTexture::overlayTextureB;
    p.layerFade = 0.0f;
    p.fieldOfView = 60.0f;
    p.focalDepth = 5.0f;
    p.fstop = 50.0f;
    p.trails = 0.5f;
    p.particleFade = 1.0f;
    p.particleControl1 = 10.0f;
    p.particleControl2 = 0.0f;
    p.particleControl3 = 0.0f;

    // The phases that follow a motion track move the camera's eye or target with it.
    const DrivenValues motionAndEye =
        drives(&SceneParameters::motionValue) | drives(DrivenPoint::cameraPosition, 'y');
    const DrivenValues motionAndTarget = drives(&SceneParameters::motionValue) |
                                         drives(DrivenPoint::cameraTarget, 'y') | drives(DrivenPoint::cameraTarget, 'z');
    switch (latticeCameraPhase(t, beatLength)) {
        case 'a':
            p.rotSpeed = 0.0f;
            placeCamera({16.0f, -14.0f, -17.0f}, {200.0f * sineOf(0.2f * t) - 100.0f, -500.0f, 0.0f});
            break;
        case 'b':
            p.rotSpeed = 0.0f;
            placeCamera({7.66f, -7.4f, -10.9f}, {0.0f, -500.0f, 300.0f * cosineOf(0.2f * t)});
            break;
        case 'c': {
            // The end key (-100) differs from the last real key (-99) and bends
            // the last segment.
            const float phaseCMotion[] = {beats(192), -4, beats(224), -99, endKeyTime, -100};
            p.rotSpeed = 0.3f * t;
            p.motionValue = KEYED(phaseCMotion, t, motionAndEye);
            const float m = p.motionValue;
            placeCamera({-5.0f, m, 0.0f}, {0.0f, -500.0f, 0.0f});
            break;
        }
        case 'd': {
            const float phaseDMotion[] = {beats(224), -50, beats(240), -5, endKeyTime, -5};
            p.rotSpeed = 0.3f * t;
            p.motionValue = KEYED(phaseDMotion, t, motionAndEye);
            const float m = p.motionValue;
            placeCamera({7.0f, m, 7.0f}, {0.0f, -25.0f, 0.0f});
            break;
        }
        case 'e':
            p.rotSpeed = 0.3f * t;
            placeCamera({-9.0f, -65.0f, 4.0f}, {cosineOf(0.3f * t), -50.0f, 0.0f});
            break;
        case 'f': {
            const float phaseFMotion[] = {beats(256), -100, beats(272), -50, endKeyTime, -50};
            p.rotSpeed = 0.3f * t;
            p.motionValue = KEYED(phaseFMotion, t, motionAndTarget);
            const float m = p.motionValue;
            placeCamera({-5.0f, -95.0f, -9.0f}, {0.0f, m, -m});
            break;
        }
        default: {
            const float phaseGMotion[] = {beats(272), -85, beats(288), -5, endKeyTime, -5};
            p.rotSpeed = 0.3f * t;
            p.motionValue = KEYED(phaseGMotion, t, motionAndEye);
            const float m = p.motionValue;
            placeCamera({6.0f, m, 6.0f}, {0.0f, -25.0f, 0.0f});
            break;
        }
    }
}

// Scene 1: the rock tunnel. The camera and the sprite ride the
// same winding path; the sprite starts 7 units behind, then leads by 4, then 50.
void Timeline::updateTunnelScene(float t) {
    SceneParameters& p = sceneParameters;
    const float sceneFade[] = {beats(288), 0, beats(296), 1, beats(388), 1, endKeyTime, 1};
    const float pathOffsetKeys[] = {beats(288), -7, beats(304), 4, beats(330), 4, beats(338), 50, endKeyTime, 50};

    p.sceneFade = KEYED(sceneFade, t, drives(&SceneParameters::sceneFade));
    const float pathOffset = KEYED(pathOffsetKeys, t, drives(DrivenPoint::spritePosition));
    p.overlayAmount = 0.0f;
    p.overlayTexture = CatalogueTexture::overlayTextureA;
    p.layerFade = 0.0f;
    p.fieldOfView = 60.0f;
    p.focalDepth = 5.0f;
    p.fstop = 50.0f;
    p.sceneControl = 0.0f;
    p.rotSpeed = 0.0f;
    p.trails = 0.5f;
    p.particleFade = 0.0f;
    p.particleControl1 = 0.0f;
    p.particleControl2 = 0.0f;
    p.particleControl3 = 0.0f;

    camera.up = {0.0f, 1.0f, 0.0f};
    const float z = 6.0f * t;
    placeCamera({2.4f * sineOf(0.11f * z), 2.1f * cosineOf(0.15f * z), z}, {0.0f, 0.0f, 6.0f * t + 6.0f});
    const float s = pathOffset + 6.0f * t;
    p.spritePosition = {2.4f * sineOf(0.11f * s), 2.1f * cosineOf(0.15f * s), s};
}

// Scene 2, to the end: the endless zoom with the flashing captions. The
// camera stays where scene 1 left it.
void Timeline::updateZoomScene(float t) {
    SceneParameters& p = sceneParameters;
    const float sceneFade[] = {beats(335), 0, beats(finaleFullBeat), 1, beats(371), 1, beats(productionEndBeat), 0, endKeyTime, 0};
    const float layerFade[] = {beats(335), 0, beats(finaleFullBeat), 0, beats(343), 1, beats(347), 1, beats(351), 0,
                               beats(355), 1, beats(359), 1, beats(363), 0, beats(367), 1, beats(371), 1,
                               beats(375), 0, endKeyTime, 0};

    p.sceneFade = KEYED(sceneFade, t, drives(&SceneParameters::sceneFade));
    p.layerFade = KEYED(layerFade, t, drives(&SceneParameters::layerFade));
    p.overlayAmount = 0.2f;
    p.overlayTexture = CatalogueTexture::overlayTextureA;
    p.fieldOfView = 60.0f;
    p.focalDepth = 5.0f;
    p.fstop = 50.0f;
    p.sceneControl = 0.0f;
    p.rotSpeed = 0.0f;
    p.trails = 0.5f;
    p.particleFade = 0.0f;
    p.particleControl1 = 0.0f;
    p.particleControl2 = 0.0f;
    p.particleControl3 = 0.0f;
}

void Timeline::poseCamera(const CameraPose& pose) {
    cameraPosition = pose.position;
    cameraDirection = pose.forward;
    camera.position = pose.position;
    camera.forward = pose.forward;
    camera.up = pose.up;
    camera.update();
    viewMatrix = camera.viewMatrix;
    cameraMatrix = camera.cameraMatrix;
}
