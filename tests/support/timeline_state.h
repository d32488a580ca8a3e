/*
 * Flattens a timeline's camera, matrices, clocks and scene parameters into one array of 32-bit
 * words, so that two timelines can be compared with a plain vector equality. The floats are
 * gathered first and then copied bit for bit. The scene id and the overlay texture are appended
 * last as integers.
 */
#pragma once

// Every value of a timeline, as bits: two timelines that agree here draw
// the same frame. NaN equals NaN, and nothing is rounded.

#include <cstdint>
#include <cstring>
#include <vector>

#include "timeline/timeline.h"

inline std::vector<uint32_t> timelineStateBits(const Timeline& timeline) {
    std::vector<float> values;
    auto vec3 = [&values](Vec3 v) { values.insert(values.end(), {v.x, v.y, v.z}); };
    auto mat4 = [&values](const Mat4& m) { values.insert(values.end(), m.m, m.m + 16); };
    const Camera& camera = timeline.camera;
    for (Vec3 v : {camera.right, camera.up, camera.forward, camera.position}) vec3(v);
    for (const Mat4* m : {&camera.cameraMatrix, &camera.viewMatrix, &timeline.viewMatrix, &timeline.cameraMatrix}) {
        mat4(*m);
    }
    values.insert(values.end(), {timeline.currentTime, timeline.previousTime, timeline.deltaTime, timeline.fovScale,
                                 timeline.beatLength});
    vec3(timeline.cameraPosition);
    vec3(timeline.cameraDirection);
    for (const NamedSceneParameter& parameter : namedSceneParameters) {
        // Each entry of namedSceneParameters supplies a member pointer, so a parameter added to
        // that table joins the comparison with no change here.
        values.push_back(timeline.sceneParameters.*parameter.field);
    }
    vec3(timeline.sceneParameters.spritePosition);
    std::vector<uint32_t> bits(values.size());
    std::memcpy(bits.data(), values.data(), values.size() * sizeof(float));
    bits.push_back(static_cast<uint32_t>(timeline.sceneId));
    bits.push_back(static_cast<uint32_t>(timeline.sceneParameters.overlayTexture));
    return bits;
}
