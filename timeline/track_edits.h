#pragma once

// A keyframe track by the name its key array has in the schedule's source,
// and the hook through which a timeline evaluates edited keys in place of
// the array it was built with.
//
// A track's arrays are local to the scene update that evaluates them (their
// times are rebuilt from beatLength on every frame), so neither their
// address nor their values say which array of the source they are. Their
// names do: the function that declares an array and the array's name there
// stay the same whatever is edited inside the braces, in the program as it
// was built, in a schedule module compiled from an edited file, and in the
// file a tool reads. A function never declares two key arrays of one name.

#include <cstring>

struct TrackName {
    const char* function = "";  // e.g. "updateTubesScene"
    const char* array = "";     // e.g. "layerFade"
};

inline bool operator==(const TrackName& a, const TrackName& b) {
    return std::strcmp(a.function, b.function) == 0 && std::strcmp(a.array, b.array) == 0;
}

// Asked, when set, before every keyframe track a timeline update evaluates:
// the keys to evaluate in place of the track's own ({time, value} pairs, the
// end key included; at least two keys, times increasing), with their number
// in `keyCount`, or nullptr to evaluate the track's own. The timeline passes
// its beat length, which the returned key times must have been computed
// with. What it returns stays valid until the table behind `context`
// changes; nothing is called back and nothing is written through it.
struct TrackEdits {
    const float* (*lookup)(const void* context, const TrackName& name, float beatLength, int& keyCount) = nullptr;
    const void* context = nullptr;
};
