/*
 * Checks Camera::update in three cases: the axis-aligned basis of the opening tube flight, how up
 * is projected against forward without being renormalised, and that the view matrix undoes the
 * camera's placement of the eye. Matrices are read column-major, with element m[4 * column + row].
 */
#include <gtest/gtest.h>

#include <cmath>

#include "timeline/camera.h"

namespace {

void expectColumn(const Mat4& m, int column, float a, float b, float c, float d) {
    EXPECT_FLOAT_EQ(m.m[4 * column + 0], a) << "column " << column;
    EXPECT_FLOAT_EQ(m.m[4 * column + 1], b) << "column " << column;
    EXPECT_FLOAT_EQ(m.m[4 * column + 2], c) << "column " << column;
    EXPECT_FLOAT_EQ(m.m[4 * column + 3], d) << "column " << column;
}

// Applies a column-major matrix to a point with w = 1 and drops the fourth row.
Vec3 transformPoint(const Mat4& m, Vec3 p) {
    return {m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12],
            m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
            m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]};
}

TEST(Camera, TubeFlightMatrices) {
    // The opening flight: looking down +z from (0, 0, 6t + 5).
    for (float t : {0.0f, 1.5f, 30.0f}) {
        Camera camera;
        camera.position = {0.0f, 0.0f, 6.0f * t + 5.0f};
        camera.forward = {0.0f, 0.0f, 1000.0f};
        camera.update();

        EXPECT_EQ(camera.forward.z, 1.0f);
        EXPECT_EQ(camera.up.y, 1.0f);
        EXPECT_EQ(camera.right.x, -1.0f);
        EXPECT_EQ(camera.right.y, 0.0f);
        EXPECT_EQ(camera.right.z, 0.0f);

        expectColumn(camera.cameraMatrix, 0, -1, 0, 0, 0);
        expectColumn(camera.cameraMatrix, 1, 0, 1, 0, 0);
        expectColumn(camera.cameraMatrix, 2, 0, 0, -1, 0);
        expectColumn(camera.cameraMatrix, 3, 0, 0, 6.0f * t + 5.0f, 1);
        // The rotations agree because the basis diag(-1, 1, -1) is its own transpose, and the
        // inverse translation -(Rᵀ p) for p = (0, 0, z) is again (0, 0, z), so column 3 matches
        // too.
        for (int i = 0; i < 12; ++i) EXPECT_EQ(camera.viewMatrix.m[i], camera.cameraMatrix.m[i]);
        expectColumn(camera.viewMatrix, 3, 0, 0, 6.0f * t + 5.0f, 1);
    }
}

TEST(Camera, UpIsProjectedButNotRenormalised) {
    Camera camera;
    camera.up = {0.0f, 2.0f, 0.0f};       // normalised before use
    camera.forward = {0.0f, 3.0f, 3.0f};  // 45 degrees up: d = cos 45
    camera.update();

    // Worked through: up (0, 2, 0) becomes (0, 1, 0) and forward becomes (0, 1/√2, 1/√2); removing
    // the forward part leaves up (0, 0.5, -0.5), of length k = √0.5, and right = cross(forward,
    // up) is (-k, 0, 0).
    const float k = std::sqrt(1.0f - 0.5f);
    EXPECT_NEAR(length(camera.forward), 1.0f, 1e-6f);
    EXPECT_NEAR(length(camera.up), k, 1e-6f);
    EXPECT_NEAR(length(camera.right), k, 1e-6f);
    EXPECT_NEAR(dot(camera.up, camera.forward), 0.0f, 1e-6f);
    EXPECT_NEAR(dot(camera.right, camera.forward), 0.0f, 1e-6f);
    EXPECT_NEAR(camera.right.x, -k, 1e-6f);  // cross(forward, up)

    // The next update starts by making up unit again.
    camera.update();
    EXPECT_NEAR(length(camera.up), 1.0f, 1e-6f);
}

TEST(Camera, ViewMatrixMapsTheEyeToTheOriginAndLooksDownMinusZ) {
    Camera camera;
    camera.position = {3.0f, -2.0f, 7.0f};
    camera.forward = Vec3{1.0f, 0.5f, -2.0f};
    camera.up = {0.0f, 1.0f, 0.0f};
    camera.update();
    // Re-run so that up is a unit vector perpendicular to forward and the
    // matrix is a pure rotation plus translation.
    camera.update();

    const Vec3 eye = transformPoint(camera.viewMatrix, camera.position);
    EXPECT_NEAR(eye.x, 0.0f, 1e-5f);
    EXPECT_NEAR(eye.y, 0.0f, 1e-5f);
    EXPECT_NEAR(eye.z, 0.0f, 1e-5f);

    // Forward (1, 0.5, -2) is not unit length, but update normalises it, so forward * 10 lies ten
    // units ahead and lands at z = -10.
    const Vec3 ahead = transformPoint(camera.viewMatrix, camera.position + camera.forward * 10.0f);
    EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-4f);
    EXPECT_NEAR(ahead.z, -10.0f, 1e-4f);

    // The camera matrix carries the eye itself, untransformed.
    expectColumn(camera.cameraMatrix, 3, 3.0f, -2.0f, 7.0f, 1.0f);
}

}  // namespace
