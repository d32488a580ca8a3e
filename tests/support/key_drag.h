#pragma once

// Dragging a key's mark on a lane of a running studio, as the end-to-end
// tests of both builds do it: which key a fresh studio shows where, the
// pointer's moves, and how much of the schedule's file the drag changed.

#include <string>

#include "studio/strip/lanes.h"

// A key on one of the lanes a fresh studio shows that a drag downwards
// visibly changes: a number, neither the first nor the end key, above the
// lane's middle, with no other mark near it. Its mark's place in a window
// `width` x `height`, the lanes sampled as the studio samples them; the
// keys as the schedule's file in the source tree `tree` holds them.
struct DraggableKey {
    bool found = false;
    int x = 0, y = 0;
    LaneKey key;
};
DraggableKey findDraggableKey(const std::string& tree, int width, int height);

// The keys that bring a fresh studio, playing, to the key's beat (or the
// one before it), paused: Space, Home, then bars and beats forward.
std::string keysToPauseAtBeatOf(const DraggableKey& target);

// The xdotool commands that press the left button on the key's mark in the
// window `windowId`, move the pointer down by `pixels` in five steps and let
// go. The X server tells the overlay where a warped pointer is only at a
// button's change, so a middle click, which nothing on the lanes takes,
// goes first.
std::string dragDownCommand(unsigned long windowId, const DraggableKey& target, int pixels);

// The key, and where its mark was, for a failure's message.
std::string describe(const DraggableKey& target);

// The lines of two texts that differ, or -1 when their line counts do.
int differingLines(const std::string& a, const std::string& b);
