/*
 * Maps the flat numbering of driven values to names and to their current values in a timeline.
 * Indices below namedSceneParameterCount go through the namedSceneParameters table. The nine after
 * them are split into a point (rest / 3) and an axis (rest % 3).
 */
#include "timeline/driven_values.h"

#include "timeline/timeline.h"

namespace {

const char* const kPointNames[drivenPointCount][3] = {
    {"spritePosition x", "spritePosition y", "spritePosition z"},
    {"camera position x", "camera position y", "camera position z"},
    {"camera target x", "camera target y", "camera target z"},
};

// Any axis other than 0 or 1 reads z.
float axisOf(const Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

const char* drivenValueName(int index) {
    // An out-of-range index gets an empty name instead of reading past a table.
    if (index < 0 || index >= drivenValueCount) return "";
    if (index < namedSceneParameterCount) return namedSceneParameters[index].name;
    const int rest = index - namedSceneParameterCount;
    // Example: rest 4 gives row 1, column 1, "camera position y".
    return kPointNames[rest / 3][rest % 3];
}

float drivenValueOf(const Timeline& timeline, int index) {
    if (index < 0 || index >= drivenValueCount) return SceneParameters::unset;
    // Reads the field through the table's member pointer.
    if (index < namedSceneParameterCount) return timeline.sceneParameters.*namedSceneParameters[index].field;
    const int rest = index - namedSceneParameterCount;
    switch (static_cast<DrivenPoint>(rest / 3)) {
        case DrivenPoint::spritePosition:
            return axisOf(timeline.sceneParameters.spritePosition, rest % 3);
        case DrivenPoint::cameraPosition:
            return axisOf(timeline.camera.position, rest % 3);
        case DrivenPoint::cameraTarget:
            // The target is not stored; it is rebuilt as position plus direction.
            return axisOf(timeline.camera.position + timeline.cameraDirection, rest % 3);
    }
    // Not reached for an index that passed the bound check, since rest / 3 is then 0 to 2.
    return SceneParameters::unset;
}
