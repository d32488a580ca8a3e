#pragma once

#include <string>

#include "core/vector_math.h"
#include "timeline/timeline.h"

// A camera the developer flies: mouse look and WASD-style movement, placed
// over the timeline's camera for the frames it is on. GL-free.
struct FreeCamera {
    Vec3 position{0.0f, 0.0f, 0.0f};
    float yaw = 0.0f;    // radians about +y; 0 looks along +z
    float pitch = 0.0f;  // radians, limited short of straight up and down

    // Starts where the timeline's camera stands, looking where it looks.
    void startFrom(const Timeline& timeline);
    Vec3 forward() const;  // unit
    Vec3 right() const;    // unit, horizontal
    // Mouse look by a pointer motion in pixels.
    void look(int dx, int dy);

    struct Move {
        bool forward = false, back = false, left = false, right = false, up = false, down = false;
        bool fast = false;
    };
    void move(const Move& keys, double seconds);

    // Where it stands and looks, with a level up vector.
    CameraPose pose() const;
};

// The camera as one line to paste into a scene's update: position, target
// and up vector, with the time it was taken at.
std::string cameraPasteLine(const Vec3& position, const Vec3& target, const Vec3& up, float t);
