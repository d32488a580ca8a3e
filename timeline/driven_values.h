#pragma once

#include <cstdint>

#include "timeline/scene_parameters.h"

// The values of a timeline that a keyframe track may drive, numbered once:
// the named scene parameters first, in namedSceneParameters' order, then the
// three axes of the sprite's position, of the camera's position and of the
// point it looks at. A tool that draws each of them as a curve over the
// production (the studio's lanes) reads them by these numbers, and a track
// tells which of them it drives by a set of them (one bit each).

constexpr int namedSceneParameterCount = static_cast<int>(sizeof namedSceneParameters / sizeof namedSceneParameters[0]);

enum class DrivenPoint : int { spritePosition, cameraPosition, cameraTarget };
constexpr int drivenPointCount = 3;

constexpr int drivenValueCount = namedSceneParameterCount + 3 * drivenPointCount;

using DrivenValues = uint32_t;
static_assert(drivenValueCount <= 32, "one bit for each driven value");

// The number of a named scene parameter (-1 for a field that has no name).
constexpr int drivenValueIndex(float SceneParameters::*field) {
    for (int i = 0; i < namedSceneParameterCount; ++i) {
        if (namedSceneParameters[i].field == field) return i;
    }
    return -1;
}

// The number of one axis ('x', 'y' or 'z') of a point.
constexpr int drivenValueIndex(DrivenPoint point, char axis) {
    return namedSceneParameterCount + 3 * static_cast<int>(point) + (axis - 'x');
}

constexpr DrivenValues drives(float SceneParameters::*field) { return DrivenValues{1} << drivenValueIndex(field); }
constexpr DrivenValues drives(DrivenPoint point, char axis) { return DrivenValues{1} << drivenValueIndex(point, axis); }
constexpr DrivenValues drives(DrivenPoint point) {
    return drives(point, 'x') | drives(point, 'y') | drives(point, 'z');
}

// Called with every keyframe track a timeline update evaluates, when set:
// the values it drives this frame and its keys ({time, value} pairs, the end
// key included), which are valid during the call only. A tool marks the keys
// on the curves of those values with it; the update itself does not change.
struct TrackHook {
    void (*call)(void* context, DrivenValues driven, const float* keys, int keyCount) = nullptr;
    void* context = nullptr;
};

class Timeline;

// The name of driven value `index` ("sceneFade", "camera position y"), and its
// value in a timeline as it stands. The camera's target is the point the
// scene turned it to look at: its position plus the (unnormalised) direction.
const char* drivenValueName(int index);
float drivenValueOf(const Timeline& timeline, int index);
