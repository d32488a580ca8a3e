#pragma once

// The near and far planes of the one perspective that every 3D layer shares:
// the scene passes write their depth for these planes, the particles and
// sprites are projected with them and so depth-test against the scenes.
// The shaders' copy is shaders/common/depth.glsl; the GL tests check that
// both convert a distance to the same depth.
constexpr float nearPlane = 0.1f;
constexpr float farPlane = 100.0f;
