#include "timeline/keyframe_track.h"

namespace {

// Rows of the Catmull-Rom basis, each evaluated as 0.5 * (((a*u + b)*u + c)*u + d)
// and applied to keys i-2, i-1, i and i+1.
constexpr float kBasis[4][4] = {
    {-1.0f, 2.0f, -1.0f, 0.0f},
    {3.0f, -5.0f, 0.0f, 2.0f},
    {-3.0f, 4.0f, 1.0f, 0.0f},
    {1.0f, -1.0f, 0.0f, 0.0f},
};

}  // namespace

void evaluateTrack(const float* keys, int count, int dims, float t, float* out) {
    const int stride = dims + 1;
    auto keyTime = [&](int k) { return keys[k * stride]; };
    auto keyValue = [&](int k, int d) { return keys[k * stride + 1 + d]; };

    int i = 0;
    while (i < count - 1 && t > keyTime(i)) ++i;

    if (i == 0) {
        // No segment ends at the first key: hold its value.
        for (int d = 0; d < dims; ++d) out[d] = keyValue(0, d);
        return;
    }

    const float t0 = keyTime(i - 1);
    const float t1 = keyTime(i);
    const float u = (t - t0) / (t1 - t0);

    for (int d = 0; d < dims; ++d) out[d] = 0.0f;
    for (int j = 0; j < 4; ++j) {
        int index = i + j - 2;
        if (index < 0) index = 0;
        if (index > count - 1) index = count - 1;
        const float* row = kBasis[j];
        const float weight = 0.5f * (((row[0] * u + row[1]) * u + row[2]) * u + row[3]);
        for (int d = 0; d < dims; ++d) out[d] = out[d] + weight * keyValue(index, d);
    }
}
