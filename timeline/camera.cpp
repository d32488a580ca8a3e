/*
 * Derives the camera's axes from forward and up each frame and builds two matrices from them for
 * the renderers. update calls orthonormalize first, so callers only set position, forward and up.
 */
#include "timeline/camera.h"

void Camera::orthonormalize() {
    forward = normalize(forward);
    up = normalize(up);
    const float d = dot(up, forward);
    // Removes up's component along forward. Example: forward (0,0,1) and up (0,1,1) normalised
    // give d ≈ 0.707, leaving up (0, 0.707, 0).
    up = up - forward * d;
    // Equals cross(forward, up).
    right = -cross(up, forward);
}

void Camera::update() {
    orthonormalize();
    const Vec3 r = right, u = up, f = forward, p = position;

    // Both matrices share the rotation whose rows are right, up and -forward.
    const float rotation[12] = {
        r.x, u.x, -f.x, 0.0f,  // column 0
        r.y, u.y, -f.y, 0.0f,  // column 1
        r.z, u.z, -f.z, 0.0f,  // column 2
    };
    for (int i = 0; i < 12; ++i) {
        cameraMatrix.m[i] = rotation[i];
        viewMatrix.m[i] = rotation[i];
    }

    cameraMatrix.m[12] = p.x;
    cameraMatrix.m[13] = p.y;
    cameraMatrix.m[14] = p.z;
    cameraMatrix.m[15] = 1.0f;

    // The translation is minus the rotation times the position; the rotation's third row is
    // -forward, so that term becomes +dot(f, p).
    viewMatrix.m[12] = -dot(r, p);
    viewMatrix.m[13] = -dot(u, p);
    viewMatrix.m[14] = dot(f, p);
    viewMatrix.m[15] = 1.0f;
}
