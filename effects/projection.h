#pragma once

#include "core/vector_math.h"

// The perspective projection of every rasterised 3D layer: near 0.1, far 100,
// the same planes the scene passes use for their depth.
inline Mat4 projectionMatrix(float tanHalfFov, float aspect) {
    Mat4 m;
    m.m[0] = (1.0f / tanHalfFov) / aspect;
    m.m[5] = 1.0f / tanHalfFov;
    m.m[10] = -1.002002f;
    m.m[11] = -1.0f;
    m.m[14] = -0.2002002f;
    return m;
}
