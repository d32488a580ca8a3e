#pragma once

#include "core/vector_math.h"
#include "core/view_planes.h"

// The perspective projection of every rasterised 3D layer, between the
// planes the scene passes write their depth for.
inline Mat4 projectionMatrix(float tanHalfFov, float aspect) {
    Mat4 m;
    m.m[0] = (1.0f / tanHalfFov) / aspect;
    m.m[5] = 1.0f / tanHalfFov;
    m.m[10] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    m.m[11] = -1.0f;
    m.m[14] = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    return m;
}
