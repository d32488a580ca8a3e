#pragma once

// Small single-precision vector and matrix types shared by the timeline, the
// camera and every draw that uploads a matrix. All arithmetic is float and the
// order of operations is fixed, so results are reproducible bit for bit.

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Sixteen floats, column-major (element 4 * column + row), handed to GL as is.
struct Mat4 {
    float m[16] = {};
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }

// Sine, cosine and tangent of a float that every C library answers alike:
// computed in double precision, where any library is exact far beyond a
// float, and rounded once. The float functions of two C libraries may differ
// in the last bit (mingw-w64's and glibc's do), and a last bit of a camera
// angle moves the edges of a picture by a pixel.
float sineOf(float x);
float cosineOf(float x);
float tangentOf(float x);

Vec3 cross(Vec3 a, Vec3 b);
float dot(Vec3 a, Vec3 b);
float length(Vec3 a);
// No guard against a zero vector: the caller never hands one in, and a
// non-finite result is more honest than an invented direction.
Vec3 normalize(Vec3 a);
