/*
 * Float vector arithmetic and trigonometry: each length and dot sums the x and y terms before z,
 * and normalize scales every component by one reciprocal.
 */
#include "core/vector_math.h"

#include <cmath>

Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// For (1,2,3) and (4,5,6): (4 + 10) + 18 = 32.
float dot(Vec3 a, Vec3 b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }

float sineOf(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
float cosineOf(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
float tangentOf(float x) { return static_cast<float>(std::tan(static_cast<double>(x))); }

float length(Vec3 a) { return std::sqrt((a.x * a.x + a.y * a.y) + a.z * a.z); }

Vec3 normalize(Vec3 a) {
    // One reciprocal, multiplied in: three divisions would round differently.
    const float k = 1.0f / length(a);
    return {a.x * k, a.y * k, a.z * k};
}
