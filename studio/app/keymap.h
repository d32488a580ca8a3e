#pragma once

// The studio's keys, every one in a single table: the key, the Shift and
// Control it wants, the line that explains it and what it does. The loop hands each key
// event to dispatchKey(); --help and the studio's guide print the same rows,
// so a key is added, changed or explained in one place.

#include <string>
#include <vector>

#include "platform/input.h"

class Transport;
class TimelinePanel;
class LaneKeyEditor;
class ViewSelection;

// When a row acts.
enum class KeyMode {
    // Pressed, even while the overlay takes the keyboard (Escape).
    anyTime,
    // Pressed, unless the overlay took the key; a letter held down acts
    // once, a named key (an arrow, Space, Page Up) again as it repeats.
    pressed,
    // Down and up: a key whose state is held while it is down (the free
    // camera's moves), followed whatever the overlay does.
    held,
};

// Which Shift a row wants: either, none, or Shift held.
enum class ShiftRule { any, without, with };
// Which Control a row wants: either (every plain key), or Control held (the
// edits' undo and redo).
enum class ControlRule { any, with };

// The studio's switches the keys flip.
struct StudioSwitches {
    bool inspector = true;
    bool overlaysHidden = false;
};

// The free camera's move keys, as they are held now.
struct HeldKeys {
    bool forward = false, back = false, left = false, right = false, up = false, down = false;
};

// What the studio does itself after a key, where the key needs more than
// the state below (a window, the GL context, the Demo).
enum class StudioRequest { none, quit, freeCamera, printCamera, profile, screenshot, nextPreviewScale };

// Everything a key can reach.
struct KeyTarget {
    Transport& transport;
    TimelinePanel& strip;
    LaneKeyEditor& keys;
    ViewSelection& views;
    StudioSwitches& switches;
    HeldKeys& held;
    StudioRequest request = StudioRequest::none;
};

// One key as a row sees it: its character (a character key's, lower case),
// and whether it went down (held rows see it come up too).
struct KeyPress {
    char character = 0;
    bool down = true;
};

struct KeyBinding {
    KeyMode mode;
    platform::Key key;
    // A character key's characters, first to last ('1' to '7' for the
    // scenes); 0 for a named key.
    char first, last;
    ShiftRule shift;
    ControlRule control;
    // The line that explains it; consecutive rows with the same line are
    // explained together ("Left, Right").
    const char* help;
    void (*act)(KeyTarget& target, const KeyPress& press);
};

// The table, in the order the guide lists it.
const std::vector<KeyBinding>& studioKeymap();

// Acts on a key event with the first row of `keymap` that takes it; true
// when one did.
bool dispatchKey(const std::vector<KeyBinding>& keymap, const platform::InputEvent& event, KeyTarget& target);

// How the guide names a row's key: "Space", "Shift+Left", "B", "1 to 7",
// "Ctrl+Shift+Z".
std::string keyLabel(const KeyBinding& binding);

// Two rows that one key event could both reach: the same mode family (a
// held row, or one that acts when pressed), the same key, characters that
// overlap, and Shift and Control rules that both accept some state.
bool bindingsOverlap(const KeyBinding& a, const KeyBinding& b);

// The keys as --help lists them: a line each, the labels and then the text.
std::string keymapHelp(const std::vector<KeyBinding>& keymap);
// The keys as the guide's Markdown table lists them, header included.
std::string keymapGuideTable(const std::vector<KeyBinding>& keymap);
