/*
 * Turns presses and drags on the timeline's lanes into edits of the schedule's key arrays through
 * a KeyEdits. pointer() hands the lanes area callbacks: press picks the key under the pointer or,
 * with Ctrl, adds one; follow turns the pointer's travel since the press into a snapped time and a
 * rounded value and sends each change to dragTo; letGo ends the drag. The selected key is held by
 * function, array and index, and is checked against the file again after undo and redo. Refusals
 * land in message_, which the inspector section shows; with no KeyEdits, adding, dragging and
 * deleting show unavailable_ instead.
 */
#include "studio/edit/lane_key_editor.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "studio/transport/transport.h"
#include "timeline/driven_values.h"

namespace {

// A press this close to a key's mark (in pixels, either way) takes the key.
constexpr float kPickPixels = 7.0f;
// The lane's height less its padding spans its range.
constexpr float kValuePixels = laneRowHeight - 6.0f;
const ImU32 kSelectedColour = IM_COL32(255, 255, 255, 255);

TrackName trackNamed(const std::string& function, const std::string& array) {
    return TrackName{function.c_str(), array.c_str()};
}

// The x of a time: the zoom's fraction of the visible span, scaled to the area's width and moved
// to its left edge.
float markX(const LanesArea& area, double time) {
    return area.x + static_cast<float>(area.zoom.fractionOf(time)) * area.width;
}

}  // namespace

// With wholeBeats the frame is rounded to the nearest multiple of seekFramesPerBeat: with 24
// frames a beat, frame 37 gives lround(1.54) = 2, so frame 48.
long snappedKeyFrame(double seconds, bool wholeBeats) {
    const long frame = seekFrameNear(seconds);
    if (!wholeBeats) return frame;
    return static_cast<long>(std::lround(static_cast<double>(frame) / seekFramesPerBeat)) * seekFramesPerBeat;
}

// Finds the first frame strictly after `before` and the last strictly before `after`, starting
// from a floor or ceil estimate and stepping past frames whose time touches a neighbour, so a key
// never lands on its neighbour's time; a -infinity `before` starts at frame 0. False when no frame
// lies between.
bool clampKeyFrame(long& frame, float before, float after) {
    long lowest = std::isfinite(before) ? static_cast<long>(std::floor(before * seekFramesPerSecond)) : 0L;
    lowest = std::max(lowest, 0L);
    while (seekFrameTime(lowest) <= before) ++lowest;
    long highest = static_cast<long>(std::ceil(after * seekFramesPerSecond));
    while (highest >= lowest && seekFrameTime(highest) >= after) --highest;
    if (lowest > highest) return false;
    frame = std::clamp(frame, lowest, highest);
    return true;
}

// `edits` may be null; then `unavailable` is the message shown for each edit asked for.
LaneKeyEditor::LaneKeyEditor(KeyEdits* edits, std::string unavailable)
    : edits_(edits), unavailable_(std::move(unavailable)) {}

// A position reported from outside ImGui; follow prefers it over ImGui's mouse position once it
// has arrived after the drag began.
void LaneKeyEditor::pointerAt(int x, int y) {
    pointerX_ = static_cast<float>(x);
    pointerY_ = static_cast<float>(y);
    pointerMoved_ = true;
}

// The callbacks capture this, so the editor must outlive the LanesPointer it returns.
LanesPointer LaneKeyEditor::pointer() {
    LanesPointer pointer;
    pointer.press = [this](const LanesArea& area) { return press(area); };
    pointer.follow = [this](const LanesArea& area, bool held) { follow(area, held); };
    pointer.letGo = [this] { letGo(); };
    pointer.draw = [this](const LanesArea& area) { draw(area); };
    return pointer;
}

// The nearest key by the larger of its horizontal and vertical gaps, within kPickPixels; with <=,
// a later key wins a tie.
const LaneKey* LaneKeyEditor::keyAt(const LanesArea& area, int row) const {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const LaneCurve& curve = area.lanes.curve(area.rows[static_cast<size_t>(row)]);
    const float top = area.y + static_cast<float>(row) * laneRowHeight;
    const LaneKey* nearest = nullptr;
    float distance = kPickPixels;
    for (const LaneKey& key : curve.keys) {
        if (key.function.empty()) continue;  // code that did not name its tracks
        const float d =
            std::max(std::fabs(mouse.x - markX(area, key.time)), std::fabs(mouse.y - laneKeyY(curve, top, key.time)));
        if (d <= distance) {
            nearest = &key;
            distance = d;
        }
    }
    return nearest;
}

// True when the press is taken and must not seek. Rows come from the pointer's height; a press
// outside the rows or before the lanes are sampled is left to seek. Ctrl adds a key even over an
// existing one.
bool LaneKeyEditor::press(const LanesArea& area) {
    const ImGuiIO& io = ImGui::GetIO();
    if (!area.lanes.sampled()) return false;
    const int row = static_cast<int>(std::floor((io.MousePos.y - area.y) / laneRowHeight));
    if (row < 0 || row >= static_cast<int>(area.rows.size())) return false;
    const int lane = area.rows[static_cast<size_t>(row)];
    if (io.KeyCtrl) return addKeyAt(area, lane);
    const LaneKey* key = keyAt(area, row);
    if (key == nullptr) return false;  // a press beside the keys seeks
    // A press on a key never seeks, even when the key cannot be dragged.
    beginDrag(area.lanes.curve(lane), *key);
    return true;
}

// The fraction is clamped so a press past the area's edges adds at its ends; Shift snaps to a
// whole beat. It returns true even when it refuses, so the press does not seek.
bool LaneKeyEditor::addKeyAt(const LanesArea& area, int lane) {
    if (edits_ == nullptr) {
        message_ = unavailable_;
        return true;
    }
    const ImGuiIO& io = ImGui::GetIO();
    const double fraction = std::clamp(static_cast<double>((io.MousePos.x - area.x) / area.width), 0.0, 1.0);
    const long frame = snappedKeyFrame(area.zoom.timeAt(fraction), io.KeyShift);
    // The key goes to the track that drives the lane there.
    for (const LaneDriver& driver : area.lanes.curve(lane).drivers) {
        // Only the first driver whose frame range [first, last] holds the frame gets the key.
        if (driver.function.empty() || frame < driver.first || frame > driver.last) continue;
        take(edits_->addKey(trackNamed(driver.function, driver.array), seekFrameTime(frame)), driver.function,
             driver.array);
        return true;
    }
    message_ = std::string("no keyframe track drives ") + drivenValueName(lane) + " there";
    return true;
}

// The key is selected before any check, so a key that cannot be dragged still shows in the
// inspector. Its time and value must resolve before KeyEdits is asked to begin the drag.
bool LaneKeyEditor::beginDrag(const LaneCurve& curve, const LaneKey& key) {
    selected_ = SelectedKey{true, key.function, key.array, key.index};
    if (edits_ == nullptr) {
        message_ = unavailable_;
        return false;
    }
    const TrackName track = trackNamed(selected_.function, selected_.array);
    const KeyArray* array = edits_->array(track);
    float seconds = 0.0f, value = 0.0f;
    if (array == nullptr || !selectedKey(seconds, value)) {
        message_ = selected_.function + "'s " + selected_.array + " is not a key array of the source tree's files";
        return false;
    }
    const KeyEditResult begun = edits_->beginDrag(track, selected_.index);
    if (!begun.ok) {
        message_ = begun.message;
        return false;
    }
    message_.clear();
    Drag drag;
    drag.active = true;
    drag.pressX = ImGui::GetIO().MousePos.x;
    drag.pressY = ImGui::GetIO().MousePos.y;
    drag.seconds = seconds;
    drag.value = value;
    // The array's last key is the end key; follow never moves its time.
    drag.endKey = selected_.index + 1 == static_cast<int>(array->keys.size());
    // The neighbours' times bound every frame follow picks, through clampKeyFrame.
    neighbourTimes(*array, selected_.index, productionBeatLength, drag.before, drag.after);
    // A flat lane has no range to span its height: a span of its own.
    const float range = curve.highest - curve.lowest;
    // A lane spanning 2 gives 2 / kValuePixels per pixel; a flat lane at 0.5 spans max(1, 0.5) = 1
    // instead.
    drag.valuePerPixel = (range > 0.0f ? range : std::max(1.0f, std::fabs(value))) / kValuePixels;
    drag.lastSeconds = seconds;
    drag.lastValue = value;
    drag_ = drag;
    // A position reported before this press must not move the key.
    pointerMoved_ = false;
    return true;
}

// Ends the drag with KeyEdits only when one is active, so a second call does nothing.
void LaneKeyEditor::letGo() {
    if (!drag_.active) return;
    drag_.active = false;
    edits_->endDrag();
}

// Offsets are measured from the press, not from the previous frame, so rounding never accumulates
// along the drag.
void LaneKeyEditor::follow(const LanesArea& area, bool held) {
    if (!drag_.active) return;
    if (!held) {
        letGo();
        return;
    }
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 mouse = pointerMoved_ ? ImVec2(pointerX_, pointerY_) : io.MousePos;
    // Along an axis the pointer has not left, the key stays as it is.
    double seconds = drag_.seconds;
    if (!drag_.endKey && std::fabs(mouse.x - drag_.pressX) >= 1.0f) {
        const double moved = static_cast<double>(mouse.x - drag_.pressX) / area.width * area.zoom.span();
        long frame = snappedKeyFrame(drag_.seconds + moved, io.KeyShift);
        if (clampKeyFrame(frame, drag_.before, drag_.after)) {
            // A whole beat is the beat count times the beat length, as the
            // schedule computes it, so that the file gets a whole count.
            seconds = frame % seekFramesPerBeat == 0
                          ? static_cast<double>(static_cast<float>(frame / seekFramesPerBeat) * productionBeatLength)
                          : static_cast<double>(seekFrameTime(frame));
        }
    }
    float value = drag_.value;
    if (std::fabs(mouse.y - drag_.pressY) >= 1.0f) {
        // In steps of the power of ten under a pixel's worth: a pixel
        // cannot say more, and the file gets a short literal.
        const double step = std::pow(10.0, std::floor(std::log10(static_cast<double>(drag_.valuePerPixel))));
        const double raw = static_cast<double>(drag_.value) + (drag_.pressY - mouse.y) * drag_.valuePerPixel;
        value = static_cast<float>(std::round(raw / step) * step);
    }
    // dragTo is called only when the snapped time or the rounded value changes, not for each
    // pointer event.
    if (seconds == drag_.lastSeconds && value == drag_.lastValue) return;
    drag_.lastSeconds = seconds;
    drag_.lastValue = value;
    const KeyEditResult moved = edits_->dragTo(seconds, value);
    message_ = moved.ok ? std::string() : moved.message;
}

// Outlines the selected key with a diamond 6 pixels each way from its mark, in each visible row
// whose curve has that key.
void LaneKeyEditor::draw(const LanesArea& area) const {
    if (!selected_.set) return;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    for (size_t row = 0; row < area.rows.size(); ++row) {
        const LaneCurve& curve = area.lanes.curve(area.rows[row]);
        const float top = area.y + static_cast<float>(row) * laneRowHeight;
        for (const LaneKey& key : curve.keys) {
            if (key.index != selected_.index || key.function != selected_.function || key.array != selected_.array) {
                continue;
            }
            const ImVec2 at(markX(area, key.time), laneKeyY(curve, top, key.time));
            draw->AddQuad(ImVec2(at.x, at.y - 6.0f), ImVec2(at.x + 6.0f, at.y), ImVec2(at.x, at.y + 6.0f),
                          ImVec2(at.x - 6.0f, at.y), kSelectedColour, 2.0f);
        }
    }
}

// Evaluates the whole array into {time, value} pairs: key 3 reads keys[6] and keys[7]. False when
// the index is out of range or any key of the array does not resolve.
bool LaneKeyEditor::selectedKey(float& seconds, float& value) const {
    if (!selected_.set || edits_ == nullptr) return false;
    const KeyArray* array = edits_->array(trackNamed(selected_.function, selected_.array));
    std::vector<float> keys;
    if (array == nullptr || !evaluateKeys(*array, productionBeatLength, keys)) return false;
    const size_t at = static_cast<size_t>(selected_.index) * 2;
    if (selected_.index < 0 || at + 1 >= keys.size()) return false;
    seconds = keys[at];
    value = keys[at + 1];
    return true;
}

// A result with no key index clears the selection; a failed one keeps it and shows the reason.
void LaneKeyEditor::take(const KeyEditResult& result, const std::string& function, const std::string& array) {
    if (!result.ok) {
        message_ = result.message;
        return;
    }
    message_.clear();
    selected_ = result.keyIndex >= 0 ? SelectedKey{true, function, array, result.keyIndex} : SelectedKey{};
}

void LaneKeyEditor::forgetSelectionIfGone() {
    float seconds = 0.0f, value = 0.0f;
    if (!selectedKey(seconds, value)) selected_ = SelectedKey{};
}

// A copy, so the names passed to take are not the members take overwrites. Deleting is refused
// while a drag is active.
void LaneKeyEditor::deleteSelectedKey() {
    if (!selected_.set || drag_.active) return;
    if (edits_ == nullptr) {
        message_ = unavailable_;
        return;
    }
    const SelectedKey key = selected_;
    take(edits_->deleteKey(trackNamed(key.function, key.array), key.index), key.function, key.array);
}

// Blocked during a drag; afterwards the selection is dropped if its index no longer resolves in
// the array.
void LaneKeyEditor::undo() {
    if (edits_ == nullptr || drag_.active || !edits_->canUndo()) return;
    const KeyEditResult undone = edits_->undo();
    message_ = undone.ok ? std::string() : undone.message;
    forgetSelectionIfGone();
}

void LaneKeyEditor::redo() {
    if (edits_ == nullptr || drag_.active || !edits_->canRedo()) return;
    const KeyEditResult redone = edits_->redo();
    message_ = redone.ok ? std::string() : redone.message;
    forgetSelectionIfGone();
}

// Each field commits only on Enter and sends its own KeyChange, so a time and a value are separate
// edits. A selected key that does not resolve shows only its label; edits_ is non-null in the last
// branch because selectedKey succeeded.
void LaneKeyEditor::drawInspectorSection() {
    if (!ImGui::CollapsingHeader("key", ImGuiTreeNodeFlags_DefaultOpen)) return;
    float seconds = 0.0f, value = 0.0f;
    if (!selected_.set) {
        ImGui::TextDisabled("click a key on a lane to select it; Ctrl+click a lane adds one");
    } else if (!selectedKey(seconds, value)) {
        ImGui::TextDisabled("%s's %s, key %d", selected_.function.c_str(), selected_.array.c_str(), selected_.index);
    } else {
        const SelectedKey key = selected_;
        const TrackName track = trackNamed(key.function, key.array);
        ImGui::Text("%s's %s, key %d", key.function.c_str(), key.array.c_str(), key.index);
        double typedSeconds = seconds;
        ImGui::SetNextItemWidth(120.0f);
        if (ImGui::InputDouble("time (s)", &typedSeconds, 0.0, 0.0, "%.4f", ImGuiInputTextFlags_EnterReturnsTrue)) {
            KeyChange change;
            change.setTime = true;
            change.seconds = typedSeconds;
            take(edits_->changeKey(track, key.index, change), key.function, key.array);
        }
        float typedValue = value;
        ImGui::SetNextItemWidth(120.0f);
        if (ImGui::InputFloat("value", &typedValue, 0.0f, 0.0f, "%.6g", ImGuiInputTextFlags_EnterReturnsTrue)) {
            KeyChange change;
            change.setValue = true;
            change.value = typedValue;
            take(edits_->changeKey(track, key.index, change), key.function, key.array);
        }
    }
    if (!message_.empty()) ImGui::TextWrapped("%s", message_.c_str());
}
