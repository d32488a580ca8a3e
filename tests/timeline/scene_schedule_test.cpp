/*
 * Pins the scene schedule down at chosen times: first the beat thresholds between scenes and
 * lattice phases, then single frames inside each scene, where camera placement, field of view and
 * scene parameters are compared with expected values. Times are written in beats of
 * productionBeatLength and computed in single precision, and many checks land exactly on a
 * boundary or one float past it. Most tests step a fresh Timeline forward through earlier frames,
 * so state carried between frames, such as the camera's up vector, is part of what is checked.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "timeline/timeline.h"

namespace {


// The first test asserts that beats(64) is the float 30.72f, so a beat lasts 0.48 s here.
float beats(float n) { return n * productionBeatLength; }
// The next representable float above t, which is the first time strictly past a threshold.
float justAfter(float t) { return std::nextafter(t, 1e9f); }

TEST(SceneSchedule, ThresholdsAreStrictBeatTimesInSinglePrecision) {
    struct Case {
        float beat;
        int before, after;
    };
    const Case cases[] = {{64, 3, 7}, {81, 7, 5}, {129, 5, 4}, {161, 4, 6}, {288, 6, 1}, {335, 1, 2}};
    // At the threshold itself the earlier scene still runs, and one float later the next takes
    // over; read in order, the cases give the scenes 3, 7, 5, 4, 6, 1, 2.
    for (const Case& c : cases) {
        const float threshold = beats(c.beat);
        EXPECT_EQ(chooseScene(threshold, productionBeatLength), c.before) << c.beat << "b";
        EXPECT_EQ(chooseScene(justAfter(threshold), productionBeatLength), c.after) << c.beat << "b";
    }
    // 64b is the single-precision 30.72 s.
    EXPECT_EQ(beats(64), 30.72f);
    EXPECT_EQ(chooseScene(30.72f, productionBeatLength), 3);
    EXPECT_EQ(chooseScene(0.0f, productionBeatLength), 3);
    EXPECT_EQ(chooseScene(188.0f, productionBeatLength), 2);
}

TEST(SceneSchedule, LatticePhasesUseStrictLessThan) {
    struct Case {
        float beat;
        char atBoundary;
    };
    const Case cases[] = {{176, 'b'}, {192, 'c'}, {224, 'd'}, {240, 'e'}, {256, 'f'}, {272, 'g'}};
    // Here the boundary already belongs to the later phase and the float just below it to the
    // previous letter, the opposite of the scene thresholds above.
    for (const Case& c : cases) {
        EXPECT_EQ(latticeCameraPhase(beats(c.beat), productionBeatLength), c.atBoundary) << c.beat << "b";
        EXPECT_EQ(latticeCameraPhase(std::nextafter(beats(c.beat), 0.0f), productionBeatLength), c.atBoundary - 1) << c.beat << "b";
    }
    EXPECT_EQ(latticeCameraPhase(beats(162), productionBeatLength), 'a');
}

TEST(SceneSchedule, FrameAtOneHundredSecondsFollowsTheLatticeRoad) {
    Timeline timeline;
    timeline.runTimelineTo(100.0f, 60.0f);
    EXPECT_EQ(timeline.sceneId, 6);
    // 100 s is about 208 beats, which is between 192b and 224b and so phase c, and between 161b
    // and 288b and so scene 6.
    EXPECT_EQ(latticeCameraPhase(100.0f, productionBeatLength), 'c');
    EXPECT_FLOAT_EQ(timeline.fovScale, std::tan(30.0f * 3.14159265f / 180.0f));
    const SceneParameters& p = timeline.sceneParameters;
    EXPECT_EQ(p.overlayAmount, 0.3f);
    EXPECT_EQ(p.overlayTexture, CatalogueTexture::overlayTextureB);
    EXPECT_EQ(p.trails, 0.5f);
    EXPECT_FLOAT_EQ(p.rotSpeed, 30.0f);
    // Phase c: placed at (-5, m, 0) looking at (0, -500, 0).
    EXPECT_EQ(timeline.cameraPosition.x, -5.0f);
    EXPECT_EQ(timeline.cameraPosition.y, p.motionValue);
    EXPECT_LT(p.motionValue, -4.0f);
    EXPECT_GT(p.motionValue, -99.0f);
    EXPECT_EQ(timeline.cameraDirection.y, -500.0f - p.motionValue);
}

TEST(SceneSchedule, PhaseFirstKeyAtItsOwnBoundaryHoldsTheFirstValue) {
    Timeline timeline;
    timeline.runTimelineTo(beats(192), 60.0f);
    // 192b is where phase c begins, and a track evaluated at its first key returns that key's
    // value exactly.
    EXPECT_EQ(timeline.sceneParameters.motionValue, -4.0f);
    EXPECT_EQ(timeline.cameraPosition.y, -4.0f);
}

TEST(SceneSchedule, OpeningFrameAndTheSceneControlDip) {
    Timeline timeline;
    timeline.updateTimeline(0.0f);
    const SceneParameters& p = timeline.sceneParameters;
    EXPECT_EQ(timeline.sceneId, 3);
    EXPECT_EQ(p.sceneFade, 0.0f);
    EXPECT_EQ(p.layerFade, 0.0f);
    EXPECT_EQ(p.motionValue, -5.0f);
    EXPECT_EQ(p.fieldOfView, 160.0f);
    EXPECT_EQ(p.particleControl2, 5.0f);
    EXPECT_EQ(p.overlayTexture, CatalogueTexture::overlayTextureB);

    // As in the keyframe track tests, two equal keys before a rise make the spline dip below zero
    // just after the start.
    timeline.updateTimeline(0.05f);
    // Keys 0 and 0 followed by 1: the curve starts below zero.
    EXPECT_LT(p.sceneControl, 0.0f);
    EXPECT_NEAR(p.sceneControl, -0.0000017f, 0.0000002f);
    EXPECT_FLOAT_EQ(p.particleControl2, 5.3f);
}

TEST(SceneSchedule, TubeFlightCamera) {
    Timeline timeline;
    const float t = 12.5f;
    timeline.runTimelineTo(t, 60.0f);
    // At t = 12.5 the eye is at z = 80, with the same axis-aligned matrices as in the Camera tube
    // flight test.
    EXPECT_EQ(timeline.cameraPosition.z, 6.0f * t + 5.0f);
    EXPECT_EQ(timeline.cameraDirection.z, 1000.0f);
    const float* c = timeline.cameraMatrix.m;
    EXPECT_EQ(c[0], -1.0f);
    EXPECT_EQ(c[5], 1.0f);
    EXPECT_EQ(c[10], -1.0f);
    EXPECT_EQ(c[14], 6.0f * t + 5.0f);
    EXPECT_EQ(timeline.viewMatrix.m[14], 6.0f * t + 5.0f);
    EXPECT_EQ(timeline.viewMatrix.m[12], 0.0f);
}

TEST(SceneSchedule, PictureSceneInheritsTheWideFieldOfViewAndTheCamera) {
    Timeline timeline;
    timeline.runTimelineTo(beats(64), 60.0f);
    const Vec3 eyeAtEndOfFlight = timeline.camera.position;
    // 35 s lies between 64b (30.72 s) and 81b (38.88 s), so this is scene 7, and the eye stays
    // where the flight left it.
    timeline.runTimelineTo(35.0f, 60.0f);
    EXPECT_EQ(timeline.sceneId, 7);
    EXPECT_FLOAT_EQ(timeline.fovScale, std::tan(80.0f * 3.14159265f / 180.0f));
    EXPECT_EQ(timeline.camera.position.z, eyeAtEndOfFlight.z);
    EXPECT_EQ(timeline.sceneParameters.overlayAmount, 0.0f);
    EXPECT_EQ(timeline.sceneParameters.overlayTexture, CatalogueTexture::zoomTexture);
}

TEST(SceneSchedule, MetaballDriftRestartsAndStallsAsSpecified) {
    // A frame inside the first half beat resets to (0, 0, 18), then the camera
    // drifts sideways by 4 units per second of frame time.
    Timeline timeline;
    timeline.runTimelineTo(61.9f, 60.0f);
    timeline.updateTimeline(62.0f);  // 129b = 61.92 < 62.0 < 129.5b = 62.16
    EXPECT_EQ(timeline.sceneId, 4);
    const Vec3 afterReset = timeline.camera.position;
    // The reset frame puts the eye back at (0, 0, 18) and then drifts it by 4 * deltaTime = 4 *
    // 0.1 = 0.4 units.
    EXPECT_NEAR(length(afterReset - Vec3{0, 0, 18}), 4.0f * 0.1f, 1e-4f);

    const Vec3 before = timeline.camera.position;
    const Vec3 right = timeline.camera.right;
    // From 62.0 s to 62.5 s deltaTime is 0.5, so the eye should move 4 * 0.5 = 2 units against
    // right.
    timeline.updateTimeline(62.5f);
    const Vec3 moved = timeline.camera.position;
    EXPECT_NEAR(moved.x, before.x - right.x * 2.0f, 1e-5f);
    EXPECT_NEAR(moved.z, before.z - right.z * 2.0f, 1e-5f);

    // The same time again (deltaTime 0) and a stall of 1 s or more: no move.
    timeline.updateTimeline(62.5f);
    EXPECT_EQ(timeline.camera.position.x, moved.x);
    timeline.updateTimeline(63.5f);
    EXPECT_EQ(timeline.camera.position.x, moved.x);
    EXPECT_EQ(timeline.camera.position.z, moved.z);
    // Scene 4 never writes trails: it keeps scene 5's 0.
    EXPECT_EQ(timeline.sceneParameters.trails, 0.0f);
    EXPECT_EQ(timeline.sceneParameters.overlayTexture, CatalogueTexture::zoomTexture);
}

TEST(SceneSchedule, MetaballDriftWithoutAResetFrameStartsWhereTheSpheresLeftIt) {
    Timeline timeline;
    timeline.runTimelineTo(61.0f, 60.0f);
    EXPECT_EQ(timeline.sceneId, 5);
    timeline.updateTimeline(62.5f);  // past 129.5b and a 1.5 s stall: neither reset nor drift
    EXPECT_EQ(timeline.sceneId, 4);
    // With neither a reset nor a drift, the eye stays where scene 5 placed it.
    EXPECT_EQ(timeline.camera.position.x, 20.0f);
    EXPECT_EQ(timeline.camera.position.y, -7.0f);
    EXPECT_EQ(timeline.camera.position.z, 32.0f);
}

TEST(SceneSchedule, SpheresCameraLooksAtTheMotionTarget) {
    Timeline timeline;
    // 112b is 53.76 s, between 81b and 129b, so this is scene 5.
    timeline.runTimelineTo(beats(112), 60.0f);
    const SceneParameters& p = timeline.sceneParameters;
    EXPECT_EQ(timeline.sceneId, 5);
    EXPECT_EQ(p.motionValue, -25.0f);
    EXPECT_EQ(p.spritePosition.z, -50.0f);
    EXPECT_EQ(timeline.cameraPosition.x, 20.0f);
    EXPECT_EQ(timeline.cameraDirection.x, -3.0f);
    EXPECT_EQ(timeline.cameraDirection.y, 2.0f);
    // The direction is the look target minus the eye, as in the lattice test, so its z is 25 - 32
    // = -7.
    EXPECT_EQ(timeline.cameraDirection.z, 25.0f - 32.0f);
    // The control track heads for 50 at 144b but the scene ends first.
    EXPECT_GT(p.sceneControl, -70.0f);
    EXPECT_LT(p.sceneControl, 50.0f);
}

TEST(SceneSchedule, TunnelSpriteRidesThePathBehindThenAhead) {
    Timeline timeline;
    timeline.runTimelineTo(justAfter(beats(288)), 60.0f);
    EXPECT_EQ(timeline.sceneId, 1);
    // Just past 288b the sprite rides 7 units behind the eye; by 304b it is 4 units ahead.
    EXPECT_NEAR(timeline.sceneParameters.spritePosition.z - timeline.camera.position.z, -7.0f, 1e-3f);

    timeline.runTimelineTo(beats(304), 60.0f);
    const float t = beats(304);
    const Vec3 sprite = timeline.sceneParameters.spritePosition;
    EXPECT_NEAR(sprite.z - timeline.camera.position.z, 4.0f, 1e-3f);
    const float s = 4.0f + 6.0f * t;
    EXPECT_NEAR(sprite.x, 2.4f * std::sin(0.11f * s), 1e-4f);
    EXPECT_NEAR(sprite.y, 2.1f * std::cos(0.15f * s), 1e-4f);
    EXPECT_EQ(timeline.sceneParameters.overlayTexture, CatalogueTexture::overlayTextureA);
}

TEST(SceneSchedule, UpVectorTurnsInTheLatticeAndIsResetInTheTunnel) {
    Timeline timeline;
    timeline.runTimelineTo(beats(250), 60.0f);
    // Looking almost straight down in the first phases tipped the carried up
    // vector towards the horizontal, and it stays there.
    EXPECT_LT(std::fabs(timeline.camera.up.y), 0.9f);

    // 150 s lies between 288b (138.24 s) and 335b (160.8 s), so this is the tunnel, scene 1.
    timeline.runTimelineTo(150.0f, 60.0f);
    EXPECT_EQ(timeline.sceneId, 1);
    // Reset to (0, 1, 0) before the update, then projected: up keeps only the
    // part orthogonal to forward and is not renormalised.
    const float d = timeline.camera.forward.y;
    // Projecting (0, 1, 0) against a unit forward leaves up - d * forward, whose length is √(1 -
    // d²).
    EXPECT_NEAR(length(timeline.camera.up), std::sqrt(1.0f - d * d), 1e-5f);
    EXPECT_GT(timeline.camera.up.y, 0.9f);
}

TEST(SceneSchedule, ZoomCaptionFlashesAreSplineKeys) {
    Timeline timeline;
    // 162 s is past 335b (160.8 s), so every case below falls in scene 2.
    timeline.runTimelineTo(162.0f, 60.0f);
    struct Case {
        float beat, layerFade;
    };
    // The keys at 351b and 363b fall on the same edges as the caption-pair boundaries checked in
    // the scene clocks test.
    const Case cases[] = {{347, 1}, {351, 0}, {359, 1}, {363, 0}, {371, 1}, {375, 0}};
    for (const Case& c : cases) {
        timeline.runTimelineTo(beats(c.beat), 60.0f);
        EXPECT_EQ(timeline.sceneId, 2);
        EXPECT_EQ(timeline.sceneParameters.layerFade, c.layerFade) << c.beat << "b";
    }
    // Between 351b and 355b the curve runs from 0 to 1 smoothly, not as a step.
    timeline.runTimelineTo(beats(353), 60.0f);
    EXPECT_GT(timeline.sceneParameters.layerFade, 0.1f);
    EXPECT_LT(timeline.sceneParameters.layerFade, 0.9f);
}

}  // namespace
