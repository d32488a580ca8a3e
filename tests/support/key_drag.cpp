/*
 * Works out, with the lane layout and sampling a fresh studio uses, one key whose mark a drag can
 * move, and turns it into keystrokes and xdotool commands that pause on its beat and drag it.
 * dragAKeyAndUndo plays these against a running window, keeping pictures and the schedule's text
 * after each step. expectOneLineDraggedAndUndone then judges the run, counting changed lines with
 * differingLines.
 */
#include "support/key_drag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "studio/edit/key_edits.h"
#include "studio/edit/key_source.h"
#include "studio/strip/strip_ui.h"
#include "support/child_process.h"
#include "support/text_files.h"
#include "support/window_driving.h"
#include "timeline/production_clock.h"

DraggableKey findDraggableKey(const std::string& tree, int width, int height) {
    const std::string file = KeyEdits::scheduleFiles().front();
    const KeySource source = parseKeySource(tree, file, readText(tree + "/" + file));
    Lanes lanes;
    lanes.resample();
    const std::vector<int> rows = defaultLanes();
    // The lanes panel sits at the window's bottom: the strip plus one row per lane, capped at 40%
    // of the height but never below one row. With height 600 the cap is 240 pixels, so the rows
    // get their full height only while they fit in 240.
    const float panel = timelineStripHeight + std::min(static_cast<float>(rows.size()) * laneRowHeight,
                                                       std::max(laneRowHeight, static_cast<float>(height) * 0.4f));
    const float lanesTop = static_cast<float>(height) - panel + timelineStripHeight;
    const StripZoom zoom;  // a fresh studio shows the whole production
    for (size_t row = 0; row < rows.size(); ++row) {
        const LaneCurve& curve = lanes.curve(rows[row]);
        const float top = lanesTop + static_cast<float>(row) * laneRowHeight;
        const float range = curve.highest - curve.lowest;
        for (const LaneKey& key : curve.keys) {
            const KeyArray* array = source.find(key.function, key.array);
            // Keys missing from the parsed file are skipped, and so are the first and end keys.
            if (array == nullptr || key.index == 0 || key.index + 1 >= static_cast<int>(array->keys.size())) continue;
            const KeyLiteral& value = array->keys[static_cast<size_t>(key.index)].value;
            // A key must be a number at or above its lane's midpoint; !(range > 0) also rejects a
            // flat lane and a NaN range.
            if (value.kind != LiteralKind::number || !(range > 0.0f) || value.value < curve.lowest + 0.5f * range) {
                continue;
            }
            const double x = zoom.fractionOf(key.time) * width;
            // A mark counts as alone when it is more than 20 pixels from both window edges and no
            // other key of the same lane lies within 16 pixels, so the press can land only on it.
            bool alone = x > 20.0 && x < width - 20.0;
            for (const LaneKey& other : curve.keys) {
                if (&other != &key && std::fabs(zoom.fractionOf(other.time) * width - x) < 16.0) alone = false;
            }
            if (!alone) continue;
            return DraggableKey{true, static_cast<int>(std::lround(x)),
                                static_cast<int>(std::lround(laneKeyY(curve, top, key.time))), key};
        }
    }
    return DraggableKey{};
}

std::string keysToPauseAtBeatOf(const DraggableKey& target) {
    // The small epsilon keeps a key that lies exactly on a beat from flooring to the beat before
    // through rounding. Were beatsPerBar 4, beat 9 would give two shift+Right and one Right.
    const long beat = static_cast<long>(std::floor(target.key.time / static_cast<double>(productionBeatLength) + 1e-4));
    std::string keys = "space Home";
    for (long bar = 0; bar < beat / beatsPerBar; ++bar) keys += " shift+Right";
    for (long step = 0; step < beat % beatsPerBar; ++step) keys += " Right";
    return keys;
}

std::string dragDownCommand(unsigned long windowId, const DraggableKey& target, int pixels) {
    const std::string id = std::to_string(windowId);
    std::string drag = "xdotool mousemove --window " + id + " " + std::to_string(target.x) + " " +
                       std::to_string(target.y) +
                       " && sleep 0.3 && xdotool click 2 && sleep 0.3 && xdotool mousedown 1 && sleep 0.3";
    constexpr int kSteps = 5;
    for (int step = 1; step <= kSteps; ++step) {
        // Integer division spreads the move evenly: pixels 10 gives offsets 2, 4, 6, 8 and 10,
        // ending exactly pixels below the mark.
        drag += " && xdotool mousemove --window " + id + " " + std::to_string(target.x) + " " +
                std::to_string(target.y + pixels * step / kSteps) + " && sleep 0.2";
    }
    return drag + " && xdotool mouseup 1";
}

bool dragAKeyAndUndo(unsigned long window, const DraggableKey& target, const std::string& schedule,
                     double standSeconds, const std::string& folder, KeyDragRun& run, std::string& failure) {
    // The trailing h hides the overlays before the first picture; the next h shows them again so
    // the lane marks can be grabbed.
    pressKey(window, "--delay 20 " + keysToPauseAtBeatOf(target) + " h");
    if (!waitForStandingPicture(window, run.before, standSeconds)) {
        failure = "the paused picture never stood still";
        return false;
    }
    pressKey(window, "h");
    runCommand(dragDownCommand(window, target, 10) + " && xdotool key h");
    if (!waitForStandingPicture(window, run.dragged, standSeconds)) {
        failure = "the picture after the drag never stood still";
        return false;
    }
    // The file is read only after the picture stands still, by which time the studio has written
    // the edit.
    run.draggedText = readText(schedule);
    writePpm(run.before, (folder + "/studio-before-drag.ppm").c_str());
    writePpm(run.dragged, (folder + "/studio-dragged-key.ppm").c_str());
    pressKey(window, "ctrl+z");
    if (!waitForStandingPicture(window, run.undone, standSeconds)) {
        failure = "the picture after Ctrl+Z never stood still";
        return false;
    }
    run.undoneText = readText(schedule);
    return true;
}

void expectOneLineDraggedAndUndone(const KeyDragRun& run, const std::string& original, const DraggableKey& target,
                                   const std::string& context) {
    EXPECT_EQ(differingLines(original, run.draggedText), 1) << describe(target) << "; " << context;
    EXPECT_FALSE(run.dragged.rgb == run.before.rgb) << "the drag left the picture as it was; " << context;
    EXPECT_TRUE(run.undoneText == original) << "the undone file differs from the original";
    EXPECT_TRUE(run.undone.rgb == run.before.rgb) << "the undone picture is not the one before the drag; " << context;
}

std::string describe(const DraggableKey& target) {
    return target.key.function + "'s " + target.key.array + " key " + std::to_string(target.key.index) + " at " +
           std::to_string(target.x) + ", " + std::to_string(target.y);
}

int differingLines(const std::string& a, const std::string& b) {
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        // A text ending in a newline yields a final empty line, and an empty text yields one empty
        // line; the loop stops once start passes the end.
        for (size_t start = 0, end; start <= text.size(); start = end + 1) {
            end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            out.push_back(text.substr(start, end - start));
        }
        return out;
    };
    const std::vector<std::string> la = lines(a), lb = lines(b);
    // Lines are compared by position, not aligned, so an inserted line shows as a count mismatch.
    if (la.size() != lb.size()) return -1;
    int count = 0;
    for (size_t i = 0; i < la.size(); ++i) count += la[i] != lb[i] ? 1 : 0;
    return count;
}
