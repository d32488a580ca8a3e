/*
 * Steps a single Timeline through the whole production at 1/60 s a frame. Every frame is checked
 * for finite values, a set overlay texture, a unit forward vector, a positive fovScale, and matrix
 * copies equal to the camera's own. Each change of scene is also recorded, so the production must
 * visit its seven scenes once each in a fixed order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "timeline/timeline.h"

namespace {

bool allFinite(const Mat4& m) {
    for (float e : m.m) {
        if (!std::isfinite(e)) return false;
    }
    return true;
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(FullSchedule, WholeProductionAtSixtyFramesPerSecond) {
    Timeline timeline;
    std::vector<int> order;
    int frames = 0;
    for (int frame = 0;; ++frame) {
        const float t = static_cast<float>(frame) / 60.0f;
        // Frame 11280 gives exactly 188.0f, so the last frame drawn is at 188 s and the frame
        // count comes to 188 * 60 + 1.
        if (t > 188.0f) break;
        timeline.updateTimeline(t);
        ++frames;

        // A scene is appended only when it differs from the last one, so any return to an earlier
        // scene would show up as a repeat in `order`.
        if (order.empty() || order.back() != timeline.sceneId) order.push_back(timeline.sceneId);

        const SceneParameters& p = timeline.sceneParameters;
        const float values[] = {p.motionValue,      p.sceneFade,        p.overlayAmount, p.layerFade,
                                p.fieldOfView,      p.focalDepth,       p.fstop,         p.sceneControl,
                                p.rotSpeed,         p.trails,           p.particleFade,  p.particleControl1,
                                p.particleControl2, p.particleControl3, timeline.fovScale,   timeline.deltaTime};
        for (float v : values) ASSERT_TRUE(std::isfinite(v)) << "t = " << t;
        ASSERT_TRUE(finite(p.spritePosition)) << "t = " << t;
        ASSERT_TRUE(finite(timeline.cameraPosition)) << "t = " << t;
        ASSERT_TRUE(finite(timeline.camera.position)) << "t = " << t;
        ASSERT_TRUE(allFinite(timeline.cameraMatrix)) << "t = " << t;
        ASSERT_TRUE(allFinite(timeline.viewMatrix)) << "t = " << t;
        ASSERT_NE(p.overlayTexture, CatalogueTexture::none);
        ASSERT_NEAR(length(timeline.camera.forward), 1.0f, 1e-6f) << "t = " << t;
        ASSERT_GT(timeline.fovScale, 0.0f);

        // The copies the draws read are the camera's own matrices.
        for (int i = 0; i < 16; ++i) {
            ASSERT_EQ(timeline.cameraMatrix.m[i], timeline.camera.cameraMatrix.m[i]);
            ASSERT_EQ(timeline.viewMatrix.m[i], timeline.camera.viewMatrix.m[i]);
        }
    }
    EXPECT_EQ(frames, 188 * 60 + 1);
    EXPECT_EQ(order, (std::vector<int>{3, 7, 5, 4, 6, 1, 2}));
}

}  // namespace
