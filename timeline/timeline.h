#pragma once

#include <cstdint>

#include "core/vector_math.h"
#include "timeline/camera.h"
#include "timeline/driven_values.h"
#include "timeline/keyframe_track.h"
#include "timeline/production_clock.h"
#include "timeline/scene_parameters.h"
#include "timeline/sections.h"
#include "timeline/track_edits.h"

// Scene choice from the time alone: each section of sceneSections plays once
// the time is strictly past its start beat.
int chooseScene(float t, float beatLength);

// Scene 6's camera phase 'a'..'g' for a time inside scene 6.
char latticeCameraPhase(float t, float beatLength);

// The timeline half of the demo: which scene plays, what its keyframe tracks
// say, and where its camera stands. It needs no GL context, so tools and
// tests step through the whole schedule with it alone; the Demo carries one
// and draws what it says.
class Timeline {
public:
    // The timeline half of a frame: timing, scene choice, the scene's tracks
    // and camera, then the camera update and the matrix copies.
    void updateTimeline(float t);

    // Steps the timeline forward at a fixed frame rate, as the run loop would,
    // from where it stands (from 0 if it has not run yet) up to `end`, and
    // finishes with one update at exactly `end`. For tools and tests.
    void runTimelineTo(float end, float framesPerSecond);

    // The start-up step that needs no GL context: the camera starts where
    // the first scene asks it to be. The demo's init runs it; a tool that
    // only steps the timeline runs it itself, so that it starts as the demo
    // does.
    void initTimeline();

    // Puts the camera where `pose` says, in place of the scene's: the
    // requested position and direction, the camera, then both matrices.
    void poseCamera(const CameraPose& pose);

    Camera camera;
    float currentTime = 0.0f;
    float previousTime = 0.0f;
    float deltaTime = 0.0f;

    Vec3 cameraPosition{0.1f, 0.1f, -10.1f};  // where a scene asks the camera to be
    Vec3 cameraDirection{0.0f, 0.0f, 0.0f};   // target minus position, not normalised
    float fovScale = 0.0f;                    // tan of half the vertical field of view
    Mat4 viewMatrix;
    Mat4 cameraMatrix;
    float beatLength = productionBeatLength;
    int32_t sceneId = 0;       // 0 until the first frame
    SceneParameters sceneParameters;
    // Told of every keyframe track an update evaluates, when set (the
    // studio's lanes mark the keys with it); a copy of a timeline carries it.
    TrackHook trackHook;
    // Edited keys for tracks of the schedule, found by name, when set (the
    // studio's hand edits, before any compiler has seen them); a copy of a
    // timeline carries it.
    TrackEdits trackEdits;

private:
    float beats(float n) const { return n * beatLength; }
    // A one-value track at t, as evaluateTrack1 reads it, that drives the
    // values `driven`: its edited keys in place of `keys` when the edits
    // hold some for `name`, and the hook hears of the keys evaluated.
    template <int N>
    float keyed(const float (&keys)[N], const TrackName& name, float t, DrivenValues driven) const {
        if (trackEdits.lookup != nullptr) {
            int editedCount = 0;
            const float* edited = trackEdits.lookup(trackEdits.context, name, beatLength, editedCount);
            if (edited != nullptr) {
                if (trackHook.call != nullptr) trackHook.call(trackHook.context, driven, edited, editedCount);
                float out = 0.0f;
                evaluateTrack(edited, editedCount, 1, t, &out);
                return out;
            }
        }
        if (trackHook.call != nullptr) trackHook.call(trackHook.context, driven, keys, N / 2);
        return evaluateTrack1(keys, t);
    }
    void placeCamera(Vec3 position, Vec3 target);

    void updateTubesScene(float t);     // scene 3
    void updatePictureScene(float t);   // scene 7
    void updateSpheresScene(float t);   // scene 5
    void updateMetaballScene(float t);  // scene 4
    void updateLatticeScene(float t);   // scene 6
    void updateTunnelScene(float t);    // scene 1
    void updateZoomScene(float t);      // scene 2

    // Each scene's update, by scene number (row 0 unused).
    using SceneUpdate = void (Timeline::*)(float);
    static const SceneUpdate sceneUpdates[sceneCount + 1];
};
