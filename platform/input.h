#pragma once

// Input: the events of the program's window, one at a time, and the pointer
// captured for mouse look. One interface for both programs; the window's
// settings (GLWindowSettings::interactiveInput) decide what is kept.

#include "platform/window.h"

namespace platform {

// `del` is the Delete key (its own name is taken by the language).
enum class Key { other, escape, space, tab, enter, left, right, up, down, pageUp, pageDown, home, end, del, f12, character };

struct KeyModifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
};

enum class InputKind { none, quit, keyDown, keyUp, buttonDown, buttonUp, pointerMotion, resized, other };

struct InputEvent {
    InputKind kind = InputKind::none;
    Key key = Key::other;
    char character = 0;  // Key::character: the key's own character, lower case ('a', '7', '[')
    KeyModifiers modifiers;
    bool repeat = false;  // a key held down and repeating
    int button = 0;       // 1 left, 2 middle, 3 right
    int x = 0, y = 0;     // pointer position in window pixels, top left origin
    int dx = 0, dy = 0;   // pointer motion since the last motion event (also while captured)
    int width = 0, height = 0;  // resized: the new drawable size in pixels
    // The overlay used the event (a click on one of its windows, typing
    // into one of its fields): the program should not act on it as well.
    // Only typing keeps keys from the program: the overlay's wish for the
    // keyboard in general is judged at its next frame, so a key pressed
    // just after letting go of one of its widgets would be lost with it.
    bool overlayUsedPointer = false;
    bool overlayUsedKeyboard = false;
};

// Takes at most one event, without waiting; kind none when the queue is
// empty.
//
// A window opened with interactiveInput (the studio) gets every event in
// full: Escape is a key like any other, closing the window is quit.
//
// Any other window (the demo's, and null) answers only quit requests:
// closing the window, Escape and the Escape character typed as Ctrl+[ come
// as quit, anything else as other. While such a window is open and visible,
// only what it answers is queued at all (key presses, the window's close,
// quit): pointer motion, buttons, the wheel, key releases, text input and
// the other window events are dropped as they arrive, so that no backlog of
// them can delay Escape when one event is taken per frame.
InputEvent takeEvent(GLWindow* window);

// Hides the pointer and reports only its motion (mouse look), or gives it back.
void capturePointer(GLWindow* window, bool captured);

}  // namespace platform
