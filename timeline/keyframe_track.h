#pragma once

// A keyframe track is a flat array of keys stored back to back: key k starts at
// float index k * (dims + 1) with its time, followed by its dims values. Times
// increase strictly, and the last key is the end key at endKeyTime, whose value
// still shapes the curve of the last real segment.

constexpr float endKeyTime = 10000.0f;

// Evaluates the uniform Catmull-Rom spline through the keys at time t and
// writes dims values to out (overwritten, not accumulated). Tangents are not
// scaled by segment duration, and results are not clamped to the key range.
// At or before the first key's time the first key's values are returned, the
// limit of the curve from the right. The segment search never runs past the
// end key, so a time beyond it reads the last segment at u > 1 rather than
// memory after the track.
void evaluateTrack(const float* keys, int count, int dims, float t, float* out);

// The production's tracks all carry one value per key; this reads a literal
// array {time0, value0, time1, value1, ...} as such a track.
template <int N>
float evaluateTrack1(const float (&keys)[N], float t) {
    static_assert(N % 2 == 0 && N >= 4, "a track needs (time, value) pairs and an end key");
    float out = 0.0f;
    evaluateTrack(keys, N / 2, 1, t, &out);
    return out;
}
