/*
 * Holds the studio's key table and the code that reads it in both directions. dispatchKey matches
 * a platform key event against the rows and calls the action of the row that takes it, while
 * keymapHelp and keymapGuideTable turn the same rows into text. Every match goes through takes(),
 * which checks the key, the Shift and Control rules and, for a character key, the character range.
 * The text output treats adjacent rows with equal help as one entry, so the table's order decides
 * the grouping and which of two matching pressed rows wins.
 */
#include "studio/app/keymap.h"

#include <algorithm>

#include "studio/edit/lane_key_editor.h"
#include "studio/strip/strip_ui.h"
#include "studio/transport/transport.h"
#include "studio/views/buffer_views.h"

namespace {

using platform::Key;

// Stands in for first and last on a named key: takes() never compares them, and bindingsOverlap
// skips the range test for any key other than Key::character.
constexpr char kNamed = 0;

// --help puts the labels in a column and wraps the text beside them at the
// usage's width.
constexpr size_t kColumn = 27;
constexpr size_t kWidth = 100;

// A named key: Space, the arrows, Page Up.
KeyBinding named(Key key, ShiftRule shift, const char* help, void (*act)(KeyTarget&, const KeyPress&),
                 KeyMode mode = KeyMode::pressed) {
    // Named keys take ControlRule::any, so Ctrl+Left steps a beat just as Left does.
    return KeyBinding{mode, key, kNamed, kNamed, shift, ControlRule::any, help, act};
}

// A character key, or a run of them ('1' to '7').
KeyBinding letters(char first, char last, ShiftRule shift, const char* help,
                   void (*act)(KeyTarget&, const KeyPress&), KeyMode mode = KeyMode::pressed) {
    // Also ControlRule::any, so a letter row takes the key with Control held too. Because dispatch
    // uses the first pressed row that takes an event, a Ctrl row for the same letter has to come
    // before that letter's plain row.
    return KeyBinding{mode, Key::character, first, last, shift, ControlRule::any, help, act};
}
// A character key with Control held (Ctrl+Z).
KeyBinding controlLetter(char c, ShiftRule shift, const char* help, void (*act)(KeyTarget&, const KeyPress&)) {
    // Control must be held, and the event's character must equal c, which is checked as a
    // one-character range.
    return KeyBinding{KeyMode::pressed, Key::character, c, c, shift, ControlRule::with, help, act};
}
KeyBinding letter(char c, const char* help, void (*act)(KeyTarget&, const KeyPress&),
                  KeyMode mode = KeyMode::pressed) {
    // A single character with either Shift state, so Shift+H acts as H does.
    return letters(c, c, ShiftRule::any, help, act, mode);
}

// Shared help texts. Rows given the same text that sit next to each other come out as one line in
// --help and in the guide, for example "Left, Right".
constexpr const char* kBeat = "to the previous or next beat start";
constexpr const char* kBar = "to the previous or next bar start (4 beats)";
constexpr const char* kSection = "to the previous or next section start";
constexpr const char* kMarker = "to the previous or next marker";
constexpr const char* kView =
    "show the next or previous image of the frame in place of the picture, then the heat views of the marches' "
    "steps (see \"Looking inside a frame\")";
constexpr const char* kMove = "move the free camera forward, left, back, right (Shift faster)";
constexpr const char* kRise = "move the free camera down, up";
constexpr const char* kRedo = "redo the key edit undone last";

// --help and the guide list the rows in this order. Among pressed rows, the first one that takes
// an event is the one that acts.
std::vector<KeyBinding> makeKeymap() {
    const ShiftRule any = ShiftRule::any, without = ShiftRule::without, with = ShiftRule::with;
    // Key '3' reaches jumpToScene as Scene value 3, since the lambda subtracts '0'. The two B rows
    // split on Shift, so B steps the views forward and Shift+B steps them back. Escape is the last
    // row, but it still acts first, because dispatchKey scans the anyTime rows before the pressed
    // ones.
    return {
        named(Key::space, any, "pause and resume (the music is silent while paused)",
              [](KeyTarget& t, const KeyPress&) { t.transport.togglePlaying(); }),
        named(Key::left, without, kBeat, [](KeyTarget& t, const KeyPress&) { t.transport.stepBeats(-1); }),
        named(Key::right, without, kBeat, [](KeyTarget& t, const KeyPress&) { t.transport.stepBeats(1); }),
        named(Key::left, with, kBar, [](KeyTarget& t, const KeyPress&) { t.transport.stepBars(-1); }),
        named(Key::right, with, kBar, [](KeyTarget& t, const KeyPress&) { t.transport.stepBars(1); }),
        named(Key::pageUp, any, kSection, [](KeyTarget& t, const KeyPress&) { t.transport.previousSection(); }),
        named(Key::pageDown, any, kSection, [](KeyTarget& t, const KeyPress&) { t.transport.nextSection(); }),
        named(Key::home, any, "to 0", [](KeyTarget& t, const KeyPress&) { t.transport.seekToFrame(0); }),
        letters('1', '7', any, "to the start of that scene (numbered as in the schedule above)",
                [](KeyTarget& t, const KeyPress& p) { t.transport.jumpToScene(static_cast<Scene>(p.character - '0')); }),
        letter('i', "mark the loop's in point", [](KeyTarget& t, const KeyPress&) { t.transport.markIn(); }),
        letter('o', "mark the loop's out point", [](KeyTarget& t, const KeyPress&) { t.transport.markOut(); }),
        letter('l', "clear the loop", [](KeyTarget& t, const KeyPress&) { t.transport.clearLoop(); }),
        named(Key::tab, any, "show or hide the inspector",
              [](KeyTarget& t, const KeyPress&) { t.switches.inspector = !t.switches.inspector; }),
        letter('h',
               "hide every overlay, the timeline strip too, so the window shows exactly the demo's picture; H again "
               "brings them back",
               [](KeyTarget& t, const KeyPress&) { t.switches.overlaysHidden = !t.switches.overlaysHidden; }),
        letter('f', "free camera: mouse look and the keys below; F again returns to the timeline's camera",
               [](KeyTarget& t, const KeyPress&) { t.request = StudioRequest::freeCamera; }),
        letter('w', kMove, [](KeyTarget& t, const KeyPress& p) { t.held.forward = p.down; }, KeyMode::held),
        letter('a', kMove, [](KeyTarget& t, const KeyPress& p) { t.held.left = p.down; }, KeyMode::held),
        letter('s', kMove, [](KeyTarget& t, const KeyPress& p) { t.held.back = p.down; }, KeyMode::held),
        letter('d', kMove, [](KeyTarget& t, const KeyPress& p) { t.held.right = p.down; }, KeyMode::held),
        letter('q', kRise, [](KeyTarget& t, const KeyPress& p) { t.held.down = p.down; }, KeyMode::held),
        letter('e', kRise, [](KeyTarget& t, const KeyPress& p) { t.held.up = p.down; }, KeyMode::held),
        letter('c', "print the camera to standard output as a line to paste into a scene (position, target, up)",
               [](KeyTarget& t, const KeyPress&) { t.request = StudioRequest::printCamera; }),
        letter('m',
               "drop a marker at the time shown (on the nearest frame of the 50 fps grid); the inspector's list of "
               "markers names one, jumps to it (go) or removes it (x)",
               [](KeyTarget& t, const KeyPress&) { t.strip.dropMarker(t.transport); }),
        letter('[', kMarker, [](KeyTarget& t, const KeyPress&) { t.strip.toMarker(-1, t.transport); }),
        letter(']', kMarker, [](KeyTarget& t, const KeyPress&) { t.strip.toMarker(1, t.transport); }),
        letter('g', "show or hide the lanes", [](KeyTarget& t, const KeyPress&) { t.strip.toggleLanes(); }),
        letter('p',
               "take the profile of the whole production (see \"A profile of the whole production\"), a frame a "
               "turn; P again stops it",
               [](KeyTarget& t, const KeyPress&) { t.request = StudioRequest::profile; }),
        letter('v',
               "the preview scale while playing: auto, every pixel, 1/2, 1/4, 1/8, auto again (see \"Playing on a "
               "slow renderer\")",
               [](KeyTarget& t, const KeyPress&) { t.request = StudioRequest::nextPreviewScale; }),
        named(Key::f12, any,
              "write the demo's picture at every pixel as `kalmerion-TIME s.png` (for example "
              "`kalmerion-099.840s.png`) in the working folder; while a preview plays, the moment is drawn again at "
              "every pixel first",
              [](KeyTarget& t, const KeyPress&) { t.request = StudioRequest::screenshot; }),
        letters('b', 'b', without, kView, [](KeyTarget& t, const KeyPress&) { t.views.step(1); }),
        letters('b', 'b', with, kView, [](KeyTarget& t, const KeyPress&) { t.views.step(-1); }),
        letter('k', "store the image shown, the picture or a buffer view, for before and after",
               [](KeyTarget& t, const KeyPress&) { t.views.askStore(); }),
        letter('t', "flip between the stored image and the present one",
               [](KeyTarget& t, const KeyPress&) { t.views.compareWith(Comparison::stored); }),
        letter('x',
               "show the difference of the present image from the stored one, with the count of pixels that "
               "differ; X again returns",
               [](KeyTarget& t, const KeyPress&) { t.views.compareWith(Comparison::difference); }),
        named(Key::del, any, "delete the selected key (see \"Editing keys\")",
              [](KeyTarget& t, const KeyPress&) { t.keys.deleteSelectedKey(); }),
        controlLetter('z', without, "undo the last key edit, as far back as the studio has run",
                      [](KeyTarget& t, const KeyPress&) { t.keys.undo(); }),
        controlLetter('z', with, kRedo, [](KeyTarget& t, const KeyPress&) { t.keys.redo(); }),
        controlLetter('y', any, kRedo, [](KeyTarget& t, const KeyPress&) { t.keys.redo(); }),
        named(Key::escape, any, "quit (so does closing the window)",
              [](KeyTarget& t, const KeyPress&) { t.request = StudioRequest::quit; }, KeyMode::anyTime),
    };
}

// ShiftRule::any accepts both states. Otherwise the rule must match: with needs Shift down,
// without needs it up. For example, Left with Shift held fails the without row and passes the with
// row.
bool shiftAccepts(ShiftRule rule, bool shift) {
    return rule == ShiftRule::any || (rule == ShiftRule::with) == shift;
}

// There are only two rules, so with simply needs Control down, and any accepts it down or up.
bool controlAccepts(ControlRule rule, bool control) { return rule == ControlRule::any || control; }

// True when the row answers this event: the same key, an accepted Shift and Control state and, for
// a character key, a character inside first..last inclusive. So '5' falls in the '1' to '7' row.
bool takes(const KeyBinding& row, const platform::InputEvent& event) {
    if (row.key != event.key || !shiftAccepts(row.shift, event.modifiers.shift) ||
        !controlAccepts(row.control, event.modifiers.control)) {
        return false;
    }
    return row.key != Key::character || (event.character >= row.first && event.character <= row.last);
}

// Key::character and Key::other have no name and give "?". keyLabel calls this only for keys other
// than Key::character.
const char* namedKey(Key key) {
    switch (key) {
        case Key::escape: return "Escape";
        case Key::space: return "Space";
        case Key::tab: return "Tab";
        case Key::enter: return "Enter";
        case Key::left: return "Left";
        case Key::right: return "Right";
        case Key::up: return "Up";
        case Key::down: return "Down";
        case Key::pageUp: return "Page Up";
        case Key::pageDown: return "Page Down";
        case Key::home: return "Home";
        case Key::end: return "End";
        case Key::del: return "Delete";
        case Key::f12: return "F12";
        case Key::character:
        case Key::other: break;
    }
    return "?";
}

// Only ASCII a to z change. Digits and brackets come back as they are, so '[' is labelled "[".
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The rows explained together: a run of rows with the same text.
template <typename Each>
void forEachExplanation(const std::vector<KeyBinding>& keymap, Each each) {
    // Groups rows by the content of their text, not by pointer, and only while they are adjacent.
    // For example, Ctrl+Shift+Z and Ctrl+Y share kRedo and give "Ctrl+Shift+Z, Ctrl+Y".
    for (size_t i = 0; i < keymap.size();) {
        std::string labels = keyLabel(keymap[i]);
        size_t next = i + 1;
        for (; next < keymap.size() && std::string(keymap[next].help) == keymap[i].help; ++next) {
            labels += ", " + keyLabel(keymap[next]);
        }
        each(labels, keymap[i].help);
        i = next;
    }
}

}  // namespace

const std::vector<KeyBinding>& studioKeymap() {
    // Built on the first call and kept for the rest of the program. C++ runs this initialisation
    // once even with several threads, and every call returns the same vector.
    static const std::vector<KeyBinding> keymap = makeKeymap();
    return keymap;
}

bool dispatchKey(const std::vector<KeyBinding>& keymap, const platform::InputEvent& event, KeyTarget& target) {
    const bool down = event.kind == platform::InputKind::keyDown;
    // Pointer motion, quit and every other event kind are ignored and report false.
    if (!down && event.kind != platform::InputKind::keyUp) return false;
    const KeyPress press{event.character, down};
    // A held key follows every change, and may also act when pressed.
    bool acted = false;
    // Every held row that takes the event acts, not just the first, on both down and up, with
    // press.down telling which. This runs even when the overlay has the keyboard, so releasing a
    // move key over the overlay still clears its flag.
    for (const KeyBinding& row : keymap) {
        if (row.mode == KeyMode::held && takes(row, event)) {
            row.act(target, press);
            acted = true;
        }
    }
    if (!down) return acted;
    for (const KeyBinding& row : keymap) {
        // The first anyTime row that takes a down event acts and ends the dispatch before the
        // overlay and repeat checks.
        if (row.mode == KeyMode::anyTime && takes(row, event)) {
            row.act(target, press);
            return true;
        }
    }
    // Character-key repeats are dropped, so holding M drops one marker, while a named key such as
    // Left repeats. The returned acted still reports a held row that ran.
    if (event.overlayUsedKeyboard || (event.repeat && event.key == Key::character)) return acted;
    // Only the first pressed row that takes the event acts, so a later pressed row that overlaps
    // it can never be reached.
    for (const KeyBinding& row : keymap) {
        if (row.mode == KeyMode::pressed && takes(row, event)) {
            row.act(target, press);
            return true;
        }
    }
    return acted;
}

// A named key uses namedKey, a single character is upper-cased ('b' gives "B"), and a range gives
// "1 to 7".
std::string keyLabel(const KeyBinding& binding) {
    std::string name;
    if (binding.key != Key::character) {
        name = namedKey(binding.key);
    } else if (binding.first == binding.last) {
        name = std::string(1, upper(binding.first));
    } else {
        name = std::string(1, upper(binding.first)) + " to " + std::string(1, upper(binding.last));
    }
    if (binding.shift == ShiftRule::with) name = "Shift+" + name;
    // Shift is added first and Ctrl outside it, giving "Ctrl+Shift+Z". The without and any rules
    // add no prefix.
    return binding.control == ControlRule::with ? "Ctrl+" + name : name;
}

bool bindingsOverlap(const KeyBinding& a, const KeyBinding& b) {
    const bool aHeld = a.mode == KeyMode::held, bHeld = b.mode == KeyMode::held;
    // Held rows and the rest are separate families. dispatchKey runs every matching held row and
    // then one pressed or anyTime row for the same event, so a held row and a pressed row on one
    // key both act and do not count as a clash.
    if (aHeld != bHeld || a.key != b.key) return false;
    // Disjoint inclusive ranges cannot share a character. '1' to '7' and 'b' to 'b' do not meet,
    // since '7' sorts below 'b'.
    if (a.key == Key::character && (a.last < b.first || b.last < a.first)) return false;
    // A rule of any meets every state, and two fixed rules meet only when they are equal. So Left
    // (without) and Shift+Left (with) do not overlap.
    const bool shifts = a.shift == ShiftRule::any || b.shift == ShiftRule::any || a.shift == b.shift;
    const bool controls = a.control == ControlRule::any || b.control == ControlRule::any || a.control == b.control;
    return shifts && controls;
}

std::string keymapHelp(const std::vector<KeyBinding>& keymap) {
    std::string text = "keys:\n";
    forEachExplanation(keymap, [&text](const std::string& labels, const char* help) {
        std::string line = "  " + labels;
        // Pads the labels out to the column, with at least one space after them. "  Space" (7
        // characters) is padded to 27, while 30 characters of labels get one space and make 31.
        line.resize(std::max(line.size() + 1, kColumn), ' ');
        std::string word;
        for (const char* c = help;; ++c) {
            if (*c != ' ' && *c != '\0') {
                word += *c;
                continue;
            }
            // A space or the end of the text closes each word. The line carries a trailing space,
            // so a word joins only while line plus word stays within 100, and the printed line,
            // without that space, is at most 100 characters. A line still at the column takes its
            // word however long it is.
            if (line.size() + word.size() > kWidth && line.size() > kColumn) {
                line.pop_back();  // the space before the word
                text += line + "\n";
                line = std::string(kColumn, ' ');
            }
            line += word + " ";
            word.clear();
            if (*c == '\0') break;
        }
        // Drops the space after the last word. The line always ends in one here, because reaching
        // the end of the text also appends the word and a space.
        line.pop_back();
        text += line + "\n";
    });
    return text;
}

// Builds a Markdown table with a blank second header. Each explanation gives one row, labels then
// text, with the text copied unchanged.
std::string keymapGuideTable(const std::vector<KeyBinding>& keymap) {
    std::string table = "| key | |\n|---|---|\n";
    forEachExplanation(keymap, [&table](const std::string& labels, const char* help) {
        table += "| " + labels + " | " + help + " |\n";
    });
    return table;
}
