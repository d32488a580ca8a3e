#pragma once

#include "core/vector_math.h"

// A camera placed by hand for one picture: where it stands, the unit
// direction it looks along, and its up vector.
struct CameraPose {
    Vec3 position{0.0f, 0.0f, 0.0f};
    Vec3 forward{0.0f, 0.0f, 1.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
};

// The production's one camera. The timeline sets position and (unnormalised)
// forward each frame; update() derives the axes and both matrices.
struct Camera {
    Vec3 right{1.0f, 0.0f, 0.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};  // carried from frame to frame
    Vec3 forward{0.0f, 0.0f, 1.0f};
    Vec3 position{0.0f, 0.0f, -6.0f};
    Mat4 cameraMatrix;  // rotation plus the eye itself in column 3 (ray-marched passes)
    Mat4 viewMatrix;    // the usual look-at view matrix (particles, 3D sprites)

    // Makes forward unit and up orthogonal to it. Up is deliberately not
    // renormalised after the projection, so right and up leave shortened by
    // sqrt(1 - d*d); the next frame's normalisation restores up.
    void orthonormalize();
    void update();
};
