// The studio's keymap: no key reaches two rows of one mode, each event goes
// where its row says (Shift, repeats and the overlay's keyboard counted),
// and --help and the guide's key table are the table's own rows.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "studio/app/keymap.h"
#include "studio/edit/lane_key_editor.h"
#include "studio/strip/strip_ui.h"
#include "studio/transport/transport.h"
#include "studio/views/buffer_views.h"

namespace {

using platform::InputEvent;
using platform::InputKind;
using platform::Key;

// A key going down with no modifiers and no repeat set here; named keys keep character 0.
InputEvent keyEvent(Key key, char character = 0) {
    InputEvent event;
    event.kind = InputKind::keyDown;
    event.key = key;
    event.character = character;
    return event;
}
// Letters and digits arrive as Key::character, told apart only by the character they carry.
InputEvent letterEvent(char character) { return keyEvent(Key::character, character); }
// Each of these helpers takes an event by value and returns the changed copy, so they nest, as in
// withControl(shifted(letterEvent('z'))).
InputEvent shifted(InputEvent event) {
    event.modifiers.shift = true;
    return event;
}
InputEvent repeated(InputEvent event) {
    event.repeat = true;
    return event;
}
InputEvent overOverlay(InputEvent event) {
    event.overlayUsedKeyboard = true;
    return event;
}
InputEvent released(InputEvent event) {
    event.kind = InputKind::keyUp;
    return event;
}

// Everything the keys reach, standing where a fresh studio stands: paused
// at 0.
struct Studio {
    Transport transport;
    TimelinePanel strip;
    LaneKeyEditor keys;
    ViewSelection views;
    StudioSwitches switches;
    HeldKeys held;
    // Copied out of the target after each press, so it holds only what the latest key asked for.
    StudioRequest request = StudioRequest::none;

    // Keys edited through `edits`, when given.
    explicit Studio(KeyEdits* edits = nullptr) : keys(edits, "no tree") { transport.setPlaying(false); }

    // A fresh KeyTarget over the studio's own members each time, so what one key changes is there
    // for the next; the return value is whether any row acted.
    bool press(const InputEvent& event) {
        KeyTarget target{transport, strip, keys, views, switches, held};
        const bool acted = dispatchKey(studioKeymap(), event, target);
        request = target.request;
        return acted;
    }
};

// Each row must carry help text, and each pair of rows is compared once, with the later row as the
// second argument; the next test checks, for its own cases, that the order of a pair does not
// change the answer.
TEST(Keymap, NoKeyIsBoundTwiceInOneMode) {
    const std::vector<KeyBinding>& keymap = studioKeymap();
    for (size_t i = 0; i < keymap.size(); ++i) {
        EXPECT_NE(std::string(keymap[i].help), "") << keyLabel(keymap[i]);
        for (size_t j = i + 1; j < keymap.size(); ++j) {
            EXPECT_FALSE(bindingsOverlap(keymap[i], keymap[j]))
                << keyLabel(keymap[i]) << " (row " << i << ") and " << keyLabel(keymap[j]) << " (row " << j << ")";
        }
    }
}

// The action does nothing: only the mode, key, character run, Shift and Control rules decide an
// overlap.
TEST(Keymap, OverlapsAreFoundBySameKeyCharactersShiftAndMode) {
    auto act = [](KeyTarget&, const KeyPress&) {};
    const KeyBinding bAny{KeyMode::pressed, Key::character, 'b', 'b', ShiftRule::any, ControlRule::any, "x", act};
    const KeyBinding bWithout{KeyMode::pressed, Key::character, 'b', 'b', ShiftRule::without, ControlRule::any, "x", act};
    const KeyBinding bWith{KeyMode::pressed, Key::character, 'b', 'b', ShiftRule::with, ControlRule::any, "x", act};
    const KeyBinding bHeld{KeyMode::held, Key::character, 'b', 'b', ShiftRule::any, ControlRule::any, "x", act};
    // A run of characters from '1' to '7', so '5' falls inside it and '8' after it.
    const KeyBinding digits{KeyMode::pressed, Key::character, '1', '7', ShiftRule::any, ControlRule::any, "x", act};
    const KeyBinding five{KeyMode::pressed, Key::character, '5', '5', ShiftRule::with, ControlRule::any, "x", act};
    const KeyBinding eight{KeyMode::pressed, Key::character, '8', '8', ShiftRule::any, ControlRule::any, "x", act};
    const KeyBinding escape{KeyMode::anyTime, Key::escape, 0, 0, ShiftRule::any, ControlRule::any, "x", act};
    const KeyBinding escapePressed{KeyMode::pressed, Key::escape, 0, 0, ShiftRule::without, ControlRule::any, "x", act};
    const KeyBinding left{KeyMode::pressed, Key::left, 0, 0, ShiftRule::any, ControlRule::any, "x", act};
    const KeyBinding ctrlZ{KeyMode::pressed, Key::character, 'z', 'z', ShiftRule::without, ControlRule::with, "x", act};
    const KeyBinding ctrlShiftZ{KeyMode::pressed, Key::character, 'z', 'z', ShiftRule::with, ControlRule::with, "x",
                                act};
    const KeyBinding z{KeyMode::pressed, Key::character, 'z', 'z', ShiftRule::any, ControlRule::any, "x", act};
    struct Case {
        const char* what;
        const KeyBinding& a;
        const KeyBinding& b;
        bool overlap;
    } cases[] = {
        {"either Shift takes what no Shift takes", bAny, bWithout, true},
        {"without and with Shift part", bWithout, bWith, false},
        {"the same Shift", bWith, bWith, true},
        {"a held key beside a pressed one", bAny, bHeld, false},
        {"a character inside a run", digits, five, true},
        {"a character after a run", digits, eight, false},
        {"an Escape that acts any time and one that acts when pressed", escape, escapePressed, true},
        {"two named keys", escape, left, false},
        {"a plain key takes what Control takes", z, ctrlZ, true},
        {"Control with and without Shift part", ctrlZ, ctrlShiftZ, false},
    };
    // Checked in both orders, since an overlap must not depend on which row comes first.
    for (const Case& c : cases) {
        EXPECT_EQ(bindingsOverlap(c.a, c.b), c.overlap) << c.what;
        EXPECT_EQ(bindingsOverlap(c.b, c.a), c.overlap) << c.what << ", the other way round";
    }
}

TEST(Keymap, EachKeyReachesWhatItsRowSays) {
    // Reference transports stepped by the same calls from paused at 0 give the expected positions,
    // so the test never works out a beat, a bar or a scene's start itself.
    Transport beat, bar, scene;
    beat.setPlaying(false);
    bar.setPlaying(false);
    scene.setPlaying(false);
    beat.stepBeats(1);
    bar.stepBars(1);
    scene.jumpToScene(static_cast<Scene>(3));

    Studio s;
    EXPECT_TRUE(s.press(keyEvent(Key::right)));
    EXPECT_EQ(s.transport.position(), beat.position()) << "Right: a beat";
    // Home brings the transport back to 0 first, so Shift+Right is measured from where the
    // reference bar was.
    s.press(keyEvent(Key::home));
    s.press(shifted(keyEvent(Key::right)));
    EXPECT_EQ(s.transport.position(), bar.position()) << "Shift+Right: a bar";
    s.press(letterEvent('3'));
    EXPECT_EQ(s.transport.position(), scene.position()) << "3: the third scene";

    s.press(letterEvent('b'));
    EXPECT_EQ(s.views.view(), 1) << "B: the next view";
    // From view 1, the first Shift+B gives 0 and the second wraps round to viewCount - 1.
    s.press(shifted(letterEvent('b')));
    s.press(shifted(letterEvent('b')));
    EXPECT_EQ(s.views.view(), viewCount - 1) << "Shift+B: the previous view, round the end";
    s.press(letterEvent('k'));
    EXPECT_TRUE(s.views.storeWanted()) << "K: a store";

    s.press(keyEvent(Key::space));
    EXPECT_TRUE(s.transport.playing()) << "Space";
    s.press(keyEvent(Key::tab));
    EXPECT_FALSE(s.switches.inspector) << "Tab";
    s.press(letterEvent('h'));
    EXPECT_TRUE(s.switches.overlaysHidden) << "H";
    s.press(letterEvent('m'));
    EXPECT_EQ(s.strip.markers().all().size(), 1u) << "M: a marker";

    struct Request {
        InputEvent event;
        StudioRequest request;
    } requests[] = {
        {letterEvent('f'), StudioRequest::freeCamera}, {letterEvent('c'), StudioRequest::printCamera},
        {letterEvent('p'), StudioRequest::profile},    {keyEvent(Key::f12), StudioRequest::screenshot},
        {keyEvent(Key::escape), StudioRequest::quit},  {letterEvent('z'), StudioRequest::none},
    };
    // Each press replaces the request; 'z' alone asks for nothing, which also shows the last
    // request does not linger.
    for (const Request& r : requests) {
        s.press(r.event);
        EXPECT_EQ(s.request, r.request) << "key " << static_cast<int>(r.event.key) << " '" << r.event.character << "'";
    }
}

InputEvent withControl(InputEvent event) {
    event.modifiers.control = true;
    return event;
}

// Read in binary so the comparison is byte for byte, with no line endings translated.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Undo and redo reach the key edits with Control held, and only then; each
// gives the file back byte for byte.
TEST(Keymap, ControlZUndoesAKeyEditAndControlShiftZOrControlYRedoesIt) {
    namespace fs = std::filesystem;
    std::random_device random;
    // A random suffix keeps runs that overlap from sharing one folder.
    const fs::path root = fs::temp_directory_path() / ("keymap-edits-" + std::to_string(random()));
    // Only these three folders are copied into the root; the KeyEdits below loads from this root.
    for (const char* folder : {"timeline", "core", "assets"}) {
        fs::create_directories(root / folder);
        fs::copy(fs::path(SOURCE_DIR) / folder, root / folder, fs::copy_options::recursive);
    }
    // The first of the schedule files is the one the edit below writes to.
    const fs::path schedule = root / KeyEdits::scheduleFiles()[0];
    KeyEdits edits(root.string());
    std::string report;
    ASSERT_TRUE(edits.load(report)) << report;
    const std::string original = fileText(schedule);
    KeyChange change;
    change.setValue = true;
    change.value = 0.25f;
    // The edit is made straight on the edits before the studio exists, so the history holds
    // exactly one step when the keys start.
    ASSERT_TRUE(edits.changeKey({"updateTubesScene", "layerFade"}, 1, change).ok);
    const std::string edited = fileText(schedule);
    ASSERT_NE(edited, original);

    Studio s(&edits);
    struct Step {
        const char* what;
        InputEvent event;
        // A reference to the text the file must hold once this step's key has been pressed.
        const std::string& file;
    } steps[] = {
        {"Z alone", letterEvent('z'), edited},
        {"Delete with no key selected", keyEvent(Key::del), edited},
        {"Ctrl+Z", withControl(letterEvent('z')), original},
        {"Ctrl+Z with nothing left to undo", withControl(letterEvent('z')), original},
        {"Ctrl+Shift+Z", withControl(shifted(letterEvent('z'))), edited},
        {"Ctrl+Z again", withControl(letterEvent('z')), original},
        {"Ctrl+Y", withControl(letterEvent('y')), edited},
        {"Ctrl+Z over the overlay's field", overOverlay(withControl(letterEvent('z'))), edited},
    };
    // The steps run in order and each expectation rests on the ones before: the second Ctrl+Z
    // finds nothing to undo, Ctrl+Shift+Z and Ctrl+Y each redo the one edit, and the last Ctrl+Z,
    // over the overlay, must leave the redone edit in place.
    for (const Step& step : steps) {
        s.press(step.event);
        // Compared as a bool so a failure prints the step's name rather than the whole file.
        EXPECT_TRUE(fileText(schedule) == step.file) << step.what;
    }
    fs::remove_all(root);
}

TEST(Keymap, TheOverlayAndRepeatsHoldBackWhatTheyShould) {
    Studio s;
    // While the overlay types, only Escape and the held keys are heard.
    EXPECT_FALSE(s.press(overOverlay(letterEvent('b'))));
    // Still the first view: the overlay kept B from acting.
    EXPECT_EQ(s.views.view(), 0);
    EXPECT_TRUE(s.press(overOverlay(keyEvent(Key::escape))));
    EXPECT_EQ(s.request, StudioRequest::quit);
    // W down sets held.forward even with the overlay holding the keyboard, and W coming up clears
    // it again.
    s.press(overOverlay(letterEvent('w')));
    EXPECT_TRUE(s.held.forward) << "a held key follows the key whatever the overlay does";
    s.press(released(letterEvent('w')));
    EXPECT_FALSE(s.held.forward);

    // A letter held down acts once; a named key acts as it repeats.
    s.press(letterEvent('b'));
    // The repeat of B is dropped, so one held letter moves the view by exactly one.
    s.press(repeated(letterEvent('b')));
    EXPECT_EQ(s.views.view(), 1);
    s.press(keyEvent(Key::right));
    // The transport position after one Right, so the repeat must move it further.
    const double once = s.transport.position();
    s.press(repeated(keyEvent(Key::right)));
    EXPECT_GT(s.transport.position(), once);
    // A key coming up does nothing but release a held key.
    EXPECT_FALSE(s.press(released(letterEvent('b'))));
    EXPECT_EQ(s.views.view(), 1);
}

TEST(Keymap, HelpListsEveryRowByItsLabel) {
    const std::string help = keymapHelp(studioKeymap());
    for (const KeyBinding& row : studioKeymap()) {
        EXPECT_NE(help.find(keyLabel(row)), std::string::npos) << keyLabel(row);
    }
    // Rows that share their text are listed together, once.
    EXPECT_NE(help.find("\n  Left, Right "), std::string::npos) << help;
    EXPECT_NE(help.find("\n  B, Shift+B "), std::string::npos) << help;
    EXPECT_NE(help.find("\n  1 to 7 "), std::string::npos) << help;
    // Walks the help line by line up to each newline; text after the last newline is not checked
    // against the 100-character limit.
    for (size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
        EXPECT_LE(end - start, 100u) << help.substr(start, end - start);
    }
}

// The guide's key table is the keymap's, row for row.
TEST(Keymap, TheGuidesKeyTableIsTheKeymaps) {
    // SOURCE_DIR is joined to the path as a string literal at compile time.
    std::ifstream readme(SOURCE_DIR "/docs/studio.md");
    ASSERT_TRUE(readme.good());
    std::string line, table;
    bool inTable = false;
    while (std::getline(readme, line)) {
        // The table starts at its header row, which is kept in the text, and ends at the first
        // empty line after it, or at the end of the file when no empty line follows.
        if (line == "| key | |") inTable = true;
        if (inTable && line.empty()) break;
        if (inTable) table += line + "\n";
    }
    // The whole table is compared as one string, so any row out of order, added or missing fails
    // it.
    EXPECT_EQ(table, keymapGuideTable(studioKeymap()));
}

}  // namespace
