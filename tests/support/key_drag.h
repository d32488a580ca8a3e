#pragma once

// Dragging a key's mark on a lane of a running studio, as the end-to-end
// tests of both builds do it: which key a fresh studio shows where, the
// pointer's moves, and how much of the schedule's file the drag changed.

#include <string>

#include "studio/strip/lanes.h"
#include "support/x11_screen.h"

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

// One key edit as a user makes it, in the studio window `window` started
// fresh on a copy of the tree whose schedule's file is `schedule`: paused at
// the key's beat with the overlays hidden (`before`); the overlays shown, the
// key's mark dragged down ten pixels and let go, and H at once, as a key
// right after a drag must be heard (`dragged`, `draggedText`); then Ctrl+Z
// (`undone`, `undoneText`). Each picture is taken once it stands still for
// a second and a half, waiting up to `standSeconds`: by then the studio has
// taken every step before it. The pictures are written to `folder` as PPM.
struct KeyDragRun {
    ScreenImage before, dragged, undone;
    std::string draggedText, undoneText;
};
// False, with the step that failed in `failure`, when a picture never stood.
bool dragAKeyAndUndo(unsigned long window, const DraggableKey& target, const std::string& schedule,
                     double standSeconds, const std::string& folder, KeyDragRun& run, std::string& failure);

// What such a run must show: the drag changed the picture and exactly one
// line of the file, whose text was `original`; Ctrl+Z gave the file back
// byte for byte and the picture before the drag. `context` goes with each
// failure (where the pictures are, what the studio said).
void expectOneLineDraggedAndUndone(const KeyDragRun& run, const std::string& original, const DraggableKey& target,
                                   const std::string& context);

// The key, and where its mark was, for a failure's message.
std::string describe(const DraggableKey& target);

// The lines of two texts that differ, or -1 when their line counts do.
int differingLines(const std::string& a, const std::string& b);
