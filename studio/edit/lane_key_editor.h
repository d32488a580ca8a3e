#pragma once

// Editing keys by hand on the studio's lanes: a key's mark dragged along
// time (on the seek grid, or whole beats with Shift; never past its
// neighbours) and value, a Ctrl+click on a lane adding a key where the curve
// is, Delete taking the selected key out, its time and value typed in the
// inspector, and undo and redo. Every change goes through the edit model,
// which writes the file at once; whoever shows the keys follows the
// model's generation. Drawn with Dear ImGui.

#include <string>

#include "studio/edit/key_edits.h"
#include "studio/strip/strip_ui.h"

class LaneKeyEditor {
public:
    // Edits through `edits` (it outlives the editor), or, with none, says
    // `unavailable` when an edit is tried.
    LaneKeyEditor(KeyEdits* edits, std::string unavailable);

    // The lanes' hook: presses on keys (or with Ctrl) are the editor's.
    LanesPointer pointer();

    // Where the pointer moved, from the window's own events: a drag follows
    // these, which come with every move while the button is held, where the
    // overlay's idea of the pointer can lag (an X server fed by synthetic
    // moves updates it only on a button's change).
    void pointerAt(int x, int y);

    void deleteSelectedKey();
    void undo();
    void redo();

    // The selected key's section of the inspector: its track, its time and
    // value to type.
    void drawInspectorSection();
    // The line the last edit left (a refusal, a file changed on disk, no
    // tree to edit); empty when it went through.
    const std::string& message() const { return message_; }

private:
    struct SelectedKey {
        bool set = false;
        std::string function, array;
        int index = 0;
    };
    // A drag under way: where it started, and what a pixel is worth then,
    // so that the lane rescaling under the key does not move it.
    struct Drag {
        bool active = false;
        float pressX = 0.0f, pressY = 0.0f;
        float seconds = 0.0f, value = 0.0f;  // the key's at the press
        float before = 0.0f, after = 0.0f;   // its neighbours' times
        bool endKey = false;                 // whose time stays
        float valuePerPixel = 0.0f;
        double lastSeconds = 0.0;
        float lastValue = 0.0f;
    };

    bool press(const LanesArea& area);
    void follow(const LanesArea& area, bool held);
    // Ends a drag: what it wrote becomes one edit to undo.
    void letGo();
    void draw(const LanesArea& area) const;
    bool addKeyAt(const LanesArea& area, int lane);
    bool beginDrag(const LaneCurve& curve, const LaneKey& key);
    // The key under the pointer on row `row`, or null.
    const LaneKey* keyAt(const LanesArea& area, int row) const;
    // The selected key's time and value as its file holds them now.
    bool selectedKey(float& seconds, float& value) const;
    void take(const KeyEditResult& result, const std::string& function, const std::string& array);
    void forgetSelectionIfGone();

    KeyEdits* edits_;
    std::string unavailable_;
    std::string message_;
    SelectedKey selected_;
    Drag drag_;
    float pointerX_ = 0.0f, pointerY_ = 0.0f;
    bool pointerMoved_ = false;  // since the drag began
};

// The grid frame nearest `seconds`, or with `wholeBeats` the nearest beat's.
long snappedKeyFrame(double seconds, bool wholeBeats);
// Moves `frame` onto the nearest grid frame whose time lies strictly
// between `before` and `after` (the neighbours of a dragged key); false,
// leaving it, when no grid frame does.
bool clampKeyFrame(long& frame, float before, float after);
