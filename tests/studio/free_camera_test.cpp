// The free camera: it starts where the timeline's camera looks, its keys move
// it the way the picture shows, and its line pastes back as the same camera.

#include <gtest/gtest.h>

#include <cstdio>

#include "studio/views/free_camera.h"
#include "studio/app/studio_options.h"

namespace {

// Compares each component on its own rather than the distance between the vectors, so a failure
// names the axis along with the label in what.
void expectNear(const Vec3& a, const Vec3& b, float tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

TEST(FreeCamera, TakesOverTheTimelinesViewAndMovesAsThePictureShows) {
    // Moments of scenes whose cameras look in different directions.
    for (float t : {10.0f, 50.0f, 100.0f, 150.0f}) {
        // A fresh timeline for each moment, so no state carries over from the moment before.
        Timeline timeline;
        timeline.initTimeline();
        timeline.runTimelineTo(t, 30.0f);
        FreeCamera camera;
        camera.startFrom(timeline);
        // The pose goes onto a copy so that timeline keeps the camera the free camera started
        // from, as the reference.
        Timeline placed = timeline;
        placed.poseCamera(camera.pose());
        expectNear(placed.camera.position, timeline.camera.position, 1e-5f, "position");
        // The timeline's forward is normalised before comparing because the placed camera's
        // forward is expected to be unit length.
        expectNear(placed.camera.forward, normalize(timeline.camera.forward), 1e-4f, "forward");

        // Each key moves along the axis the camera's matrices use for it.
        struct Case {
            FreeCamera::Move keys;
            Vec3 axis;
            const char* name;
        };
        FreeCamera::Move forward, right, up;
        forward.forward = true;
        right.right = true;
        up.up = true;
        // The E key's axis is world up, not the camera's up, so a rising move is expected to
        // ignore the camera's pitch.
        const Case cases[] = {{forward, placed.camera.forward, "W"},
                              {right, placed.camera.right, "D"},
                              {up, Vec3{0.0f, 1.0f, 0.0f}, "E"}};
        for (const Case& c : cases) {
            // Each key moves its own copy, so every case starts from the same position.
            FreeCamera moved = camera;
            moved.move(c.keys, 0.5);
            const Vec3 step = moved.position - camera.position;
            // A cosine above 0.99 keeps the step within about eight degrees of the axis; only the
            // direction is checked, not the distance.
            EXPECT_GT(dot(normalize(step), normalize(c.axis)), 0.99f) << c.name << " at t = " << t;
        }
        FreeCamera fast = camera, slow = camera;
        FreeCamera::Move quick = forward;
        quick.fast = true;
        fast.move(quick, 0.5);
        slow.move(forward, 0.5);
        // Over the same 0.5 interval, the fast flag must more than double the distance moved.
        EXPECT_GT(length(fast.position - camera.position), 2.0f * length(slow.position - camera.position));
    }
}

TEST(FreeCamera, PasteLineReadsBackAsTheSameCamera) {
    // The values are not round and one is negative, so the pasted text has to carry both a sign
    // and decimals.
    const Vec3 position{1.25f, -3.5f, 10.0f}, target{0.0f, 2.0f, -1.5f}, up{0.0f, 1.0f, 0.0f};
    const std::string line = cameraPasteLine(position, target, up, 99.84f);
    float v[9];
    // sscanf returns how many fields it converted, so 9 means all three Vec3 literals parsed in
    // order.
    ASSERT_EQ(std::sscanf(line.c_str(), "Vec3{%ff, %ff, %ff}, Vec3{%ff, %ff, %ff}, Vec3{%ff, %ff, %ff}", &v[0], &v[1],
                          &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]),
              9)
        << line;
    expectNear(Vec3{v[0], v[1], v[2]}, position, 1e-4f, "position");
    expectNear(Vec3{v[3], v[4], v[5]}, target, 1e-4f, "target");
    expectNear(Vec3{v[6], v[7], v[8]}, up, 1e-4f, "up");
    // The fourth value is not parsed, so it is only looked for as text somewhere in the line.
    EXPECT_NE(line.find("99.84"), std::string::npos) << line;
}

TEST(StudioOptions, CommandLines) {
    struct Case {
        std::vector<std::string> arguments;
        bool accepted;
        int width, height;
        std::string sourceDir;
        bool sizeGiven = false;
        bool fresh = false;
    };
    // Rejected cases carry a zero size, which is never compared because only accepted cases check
    // their fields.
    const Case cases[] = {
        {{}, true, 1280, 720, ""},
        {{"--size", "640x360"}, true, 640, 360, "", true},
        {{"--shaders", "/tmp/s", "--size", "1920x1080"}, true, 1920, 1080, "/tmp/s", true},
        {{"--source", "/tmp/tree", "--fresh"}, true, 1280, 720, "/tmp/tree", false, true},
        {{"--source"}, false, 0, 0, ""},
        {{"--fresh"}, true, 1280, 720, "", false, true},
        {{"--size", "800x600", "--fresh"}, true, 800, 600, "", true, true},
        {{"--size"}, false, 0, 0, ""},
        {{"--size", "640"}, false, 0, 0, ""},
        {{"--size", "640x-360"}, false, 0, 0, ""},
        {{"--size", "10x10"}, false, 0, 0, ""},
        {{"--size", "99999999x720"}, false, 0, 0, ""},
        {{"--shaders"}, false, 0, 0, ""},
        {{"--fullscreen"}, false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        StudioOptions options;
        std::string error;
        const bool accepted = parseStudioOptions(c.arguments, options, error);
        // The last argument labels the failure; the case with no arguments gets an empty label.
        EXPECT_EQ(accepted, c.accepted) << (c.arguments.empty() ? "" : c.arguments.back());
        // Fields are compared only when both sides accept, since a mismatch in acceptance is
        // already reported above.
        if (accepted && c.accepted) {
            EXPECT_EQ(options.width, c.width);
            EXPECT_EQ(options.height, c.height);
            EXPECT_EQ(options.sourceDir, c.sourceDir);
            EXPECT_EQ(options.sizeGiven, c.sizeGiven);
            EXPECT_EQ(options.fresh, c.fresh);
        } else if (!accepted) {
            // Any rejection must come with a message.
            EXPECT_FALSE(error.empty());
        }
    }
}

}  // namespace
