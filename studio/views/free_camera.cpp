/*
 * Keeps a flying camera as a position plus yaw and pitch, and turns these into a pose. startFrom
 * seeds the angles from the timeline camera's forward vector, look turns them by pointer motion,
 * and move steps the position along the derived forward, right and world-up axes. cameraPasteLine
 * formats a camera as pasteable source text.
 */
#include "studio/views/free_camera.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr float kLookRadiansPerPixel = 0.003f;
constexpr float kPitchLimit = 1.5700f;  // a hair short of straight up, where yaw would be lost
constexpr float kUnitsPerSecond = 4.0f;
constexpr float kFastFactor = 5.0f;
const Vec3 kWorldUp{0.0f, 1.0f, 0.0f};

}  // namespace

void FreeCamera::startFrom(const Timeline& timeline) {
    position = timeline.camera.position;
    const Vec3 f = normalize(timeline.camera.forward);
    // The inverse of forward(): with forward (1, 0, 0), yaw is atan2(1, 0) = pi/2 and pitch is 0.
    yaw = std::atan2(f.x, f.z);
    // y is clamped to [-1, 1] before asin, so rounding in normalize cannot yield NaN.
    pitch = std::asin(f.y < -1.0f ? -1.0f : f.y > 1.0f ? 1.0f : f.y);
    if (pitch > kPitchLimit) pitch = kPitchLimit;
    if (pitch < -kPitchLimit) pitch = -kPitchLimit;
}

Vec3 FreeCamera::forward() const {
    return {std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw)};
}

// The cross product with world up is horizontal with length cos(pitch), and the pitch limit keeps
// that length above zero.
Vec3 FreeCamera::right() const { return normalize(cross(forward(), kWorldUp)); }

void FreeCamera::look(int dx, int dy) {
    // Pointer motion right or down lowers yaw or pitch; 100 pixels turn 0.3 radians.
    yaw -= static_cast<float>(dx) * kLookRadiansPerPixel;
    pitch -= static_cast<float>(dy) * kLookRadiansPerPixel;
    if (pitch > kPitchLimit) pitch = kPitchLimit;
    if (pitch < -kPitchLimit) pitch = -kPitchLimit;
}

void FreeCamera::move(const Move& keys, double seconds) {
    Vec3 direction{0.0f, 0.0f, 0.0f};
    const Vec3 f = forward(), r = right();
    if (keys.forward) direction = direction + f;
    if (keys.back) direction = direction - f;
    if (keys.right) direction = direction + r;
    if (keys.left) direction = direction - r;
    if (keys.up) direction = direction + kWorldUp;
    if (keys.down) direction = direction - kWorldUp;
    // No key, or keys that cancel such as forward with back, leaves the position as it is and
    // keeps normalize away from a zero vector.
    if (length(direction) == 0.0f) return;
    const float speed = kUnitsPerSecond * (keys.fast ? kFastFactor : 1.0f);
    // Diagonals are normalized so they are no faster: half a second moves 2 units, or 10 with
    // fast.
    position = position + normalize(direction) * (speed * static_cast<float>(seconds));
}

CameraPose FreeCamera::pose() const { return CameraPose{position, forward(), kWorldUp}; }

std::string cameraPasteLine(const Vec3& position, const Vec3& target, const Vec3& up, float t) {
    char line[256];
    // %.4ff prints four decimals followed by a literal f, so each number reads as a float literal.
    std::snprintf(line, sizeof line,
                  "Vec3{%.4ff, %.4ff, %.4ff}, Vec3{%.4ff, %.4ff, %.4ff}, Vec3{%.4ff, %.4ff, %.4ff}  "
                  "// position, target, up at t = %.2f s",
                  static_cast<double>(position.x), static_cast<double>(position.y), static_cast<double>(position.z),
                  static_cast<double>(target.x), static_cast<double>(target.y), static_cast<double>(target.z),
                  static_cast<double>(up.x), static_cast<double>(up.y), static_cast<double>(up.z),
                  static_cast<double>(t));
    return line;
}
