/*
 * Draws the studio's timeline panel with ImGui as a window pinned across the bottom of the
 * display. The panel holds a fixed strip (the ruler with bar and beat labels, the soundtrack's
 * loudness and the scene sections), an optional extra row drawn by lane_.draw, and the chosen
 * lanes' curves in a scrolling child window; the loop, the marker lines and the position cursor
 * are laid over all of these. All drawing maps seconds to pixels through zoom_, which draw moves
 * to follow the position while playing or after a jump. A drag seeks to grid frames, the wheel
 * zooms or scrolls, and a press on the lanes is first offered to the pointer_ callbacks. kept and
 * restore carry the markers, the lane choice and the view through a saved session.
 */
#include "studio/strip/strip_ui.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "demo/scene_table.h"

namespace {

// The strip's rows, top to bottom: the ruler with the markers' flags, the
// soundtrack's loudness, the sections.
constexpr float kRulerHeight = 16.0f;
constexpr float kWaveHeight = 28.0f;
constexpr float kStripHeight = timelineStripHeight;
// The sections get whatever height the ruler and loudness rows leave of the strip.
constexpr float kSectionsHeight = kStripHeight - kRulerHeight - kWaveHeight;
constexpr float kLaneHeight = laneRowHeight;
constexpr float kLanePad = 3.0f;
// The lanes take at most this share of the window; more of them scroll.
constexpr float kLanesShare = 0.4f;
// Grid lines at least this far apart, ruler labels at least this far.
constexpr double kGridPixels = 7.0;
constexpr double kLabelPixels = 56.0;

constexpr ImGuiWindowFlags kPanelWindow = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                          ImGuiWindowFlags_NoScrollWithMouse;

// drawStrip indexes this table by the scene's number.
const ImU32 kSectionColours[sceneCount + 1] = {
    IM_COL32(60, 60, 60, 220),    IM_COL32(120, 70, 50, 220), IM_COL32(60, 110, 140, 220), IM_COL32(70, 90, 150, 220),
    IM_COL32(140, 140, 150, 220), IM_COL32(90, 60, 130, 220), IM_COL32(50, 120, 90, 220),  IM_COL32(150, 120, 60, 220),
};
const ImU32 kMarkerColour = IM_COL32(255, 150, 40, 255);
const ImU32 kCursorColour = IM_COL32(255, 60, 60, 255);
const ImU32 kLoopColour = IM_COL32(255, 220, 80, 50);
const ImU32 kKeyColour = IM_COL32(255, 230, 90, 255);
const ImU32 kCurveColour = IM_COL32(120, 220, 255, 255);

// This floors, unlike seekFrameNear, so a time inside a frame belongs to the frame that started
// before it: 0.039 s at 50 fps gives 1.95, which floors to frame 1.
long gridFrameOf(double seconds) { return static_cast<long>(std::floor(seconds * seekFramesPerSecond)); }

// The grid frames a column of pixels covers, from `first` up to (not
// including) `end`, at least one.
struct ColumnFrames {
    long first = 0;
    long end = 0;
};

// Maps the column's left and right edges through the zoom to times and floors them. When the view
// is so close that both edges fall in one frame, end is pushed to first + 1 so the column still
// covers that frame; neighbouring columns then cover the same frame.
ColumnFrames columnFrames(const StripZoom& zoom, int column, float width) {
    const double t0 = zoom.timeAt(column / static_cast<double>(width));
    const double t1 = zoom.timeAt((column + 1) / static_cast<double>(width));
    ColumnFrames frames;
    frames.first = gridFrameOf(t0);
    frames.end = std::max(frames.first + 1, gridFrameOf(t1));
    return frames;
}

// The lowest and highest finite value of frames [first, end) and the first
// and last of them, for drawing a column of a curve; false when none is finite.
struct ColumnValues {
    float lowest = 0.0f, highest = 0.0f, first = 0.0f, last = 0.0f;
};

bool columnValues(const std::vector<float>& values, ColumnFrames frames, ColumnValues& out) {
    const long count = static_cast<long>(values.size());
    bool any = false;
    // The range is clipped to the stored frames, so a column before frame 0 or past the last
    // sample sees nothing and returns false.
    for (long f = std::max(0L, frames.first); f < std::min(count, frames.end); ++f) {
        const float v = values[static_cast<size_t>(f)];
        if (!std::isfinite(v)) continue;
        // The first finite value seeds all four outputs. Non-finite frames are skipped without
        // ending the run.
        if (!any) out.lowest = out.highest = out.first = v;
        out.lowest = std::min(out.lowest, v);
        out.highest = std::max(out.highest, v);
        out.last = v;
        any = true;
    }
    return any;
}

}  // namespace

// Maps the value linearly from the lane's lowest value (at the bottom, less the padding) to its
// highest (at the top, plus the padding). A value halfway between them lands at the middle of the
// lane.
float laneValueY(const LaneCurve& curve, float top, float value) {
    const float range = curve.highest - curve.lowest;
    const float bottom = top + kLaneHeight;
    // The negated test is true for a zero, negative or NaN range alike, and a constant lane then
    // draws at mid-height.
    if (!(range > 0.0f)) return (top + bottom) * 0.5f;
    return bottom - kLanePad - (value - curve.lowest) / range * (kLaneHeight - 2.0f * kLanePad);
}

float laneKeyY(const LaneCurve& curve, float top, double time) {
    // Reads the curve at the grid frame near the key, clamped into the sampled frames; a key on an
    // unwritten frame sits mid-lane.
    const long frame = std::clamp(seekFrameNear(time), 0L, static_cast<long>(curve.values.size()) - 1);
    const float v = curve.values[static_cast<size_t>(frame)];
    return std::isfinite(v) ? laneValueY(curve, top, v) : (top + top + kLaneHeight) * 0.5f;
}

// These lanes show before any session is restored: four scene parameters and the y of the camera's
// position, as driven value numbers.
std::vector<int> defaultLanes() {
    return {drivenValueIndex(&SceneParameters::sceneFade), drivenValueIndex(&SceneParameters::layerFade),
            drivenValueIndex(&SceneParameters::sceneControl), drivenValueIndex(&SceneParameters::motionValue),
            drivenValueIndex(DrivenPoint::cameraPosition, 'y')};
}

TimelinePanel::TimelinePanel() : chosen_(defaultLanes()) {}

void TimelinePanel::setSoundtrack(const MusicPlayer& music) {
    // The loudness comes with one entry per grid frame of the lanes, so drawStrip indexes its peak
    // and rms by frame, just as the curves are indexed.
    envelope_ = envelopeOf(soundtrackPcm(music), laneFrameCount());
}

void TimelinePanel::resample(const ScheduleCode& code, const TrackEdits& edits) { lanes_.resample(code, edits); }

bool TimelinePanel::chosen(int lane) const { return std::find(chosen_.begin(), chosen_.end(), lane) != chosen_.end(); }

// The strip and the extra row always show. The lanes add room for every chosen row, but at most
// kLanesShare of the display and never less than one row; the child window scrolls the rest. On a
// 1000-pixel display, the lanes get at most 400 pixels.
float TimelinePanel::height(float displayHeight) const {
    const float strip = kStripHeight + lane_.height;
    if (!lanesShown_ || chosen_.empty()) return strip;
    const float lanes =
        std::min(static_cast<float>(chosen_.size()) * kLaneHeight, std::max(kLaneHeight, displayHeight * kLanesShare));
    return strip + lanes;
}

// The marker lands on the grid frame near the position; Markers::drop clamps it and leaves any
// marker already on that frame alone.
void TimelinePanel::dropMarker(const Transport& transport) { markers_.drop(seekFrameNear(transport.position())); }

void TimelinePanel::toMarker(int direction, Transport& transport) {
    const long frame =
        direction < 0 ? markers_.previousFrame(transport.position()) : markers_.nextFrame(transport.position());
    // -1 means there is no marker that way, so the position stays where it is.
    if (frame >= 0) transport.seekToFrame(frame);
}

void TimelinePanel::letGoOfLanes() {
    // Ends a press the pointer handler holds once the lanes stop being drawn, calling letGo only
    // when the handler took the press and has a letGo.
    if (pointerTaken_ && pointer_.letGo) pointer_.letGo();
    pointerTaken_ = false;
}

void TimelinePanel::draw(Transport& transport) {
    const ImGuiIO& io = ImGui::GetIO();
    const float width = io.DisplaySize.x;
    const float panelHeight = height(io.DisplaySize.y);
    // A display narrower than a pixel draws nothing. The return comes before Begin and the style
    // pushes, so no End or pop is owed.
    if (width < 1.0f) return;

    // Playing, or after a jump, the view keeps the position in sight; a
    // view scrolled away while paused stays where it was put.
    if (transport.playing() || transport.position() != lastPosition_) zoom_.follow(transport.position());
    // Remembering the position makes a paused position that moved by a seek from elsewhere count
    // as a jump on the next draw.
    lastPosition_ = transport.position();

    ImGui::SetNextWindowPos(ImVec2(0.0f, io.DisplaySize.y - panelHeight));
    ImGui::SetNextWindowSize(ImVec2(width, panelHeight));
    ImGui::SetNextWindowBgAlpha(0.75f);
    // Zero padding and spacing put the strip, the extra row and the lanes flush against each
    // other, so their heights add up to panelHeight.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    ImGui::Begin("timeline", nullptr, kPanelWindow);

    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // The invisible button turns a press and drag on the strip into `dragging` for
    // handleWheelAndDrag.
    ImGui::InvisibleButton("strip", ImVec2(width, kStripHeight));
    bool dragging = ImGui::IsItemActive();
    drawStrip(origin.x, origin.y, width);
    float lanesTop = kStripHeight;
    // The extra row is drawn only when it has both a height and a drawer, and a drag on it seeks
    // like a drag on the strip.
    if (lane_.height > 0.0f && lane_.draw) {
        const ImVec2 laneOrigin = ImGui::GetCursorScreenPos();
        ImGui::InvisibleButton("profile", ImVec2(width, lane_.height));
        dragging = dragging || ImGui::IsItemActive();
        lane_.draw(zoom_, laneOrigin.x, laneOrigin.y, width);
        lanesTop += lane_.height;
    }
    // The lanes get a child window of whatever height is left, with a button as tall as all the
    // rows, so more rows than fit scroll.
    if (lanesShown_ && !chosen_.empty() && panelHeight > lanesTop) {
        ImGui::BeginChild("lanes", ImVec2(width, panelHeight - lanesTop), false,
                          ImGuiWindowFlags_NoScrollWithMouse);
        const ImVec2 top = ImGui::GetCursorScreenPos();
        const float lanesHeight = static_cast<float>(chosen_.size()) * kLaneHeight;
        ImGui::InvisibleButton("lanes", ImVec2(width, lanesHeight));
        const LanesArea area{top.x, top.y, width, lanes_, chosen_, zoom_};
        // On the press, the pointer callbacks may take it; only when they do not does a drag on
        // the lanes seek.
        if (ImGui::IsItemActivated()) pointerTaken_ = pointer_.press && pointer_.press(area);
        if (pointerTaken_) {
            const bool held = ImGui::IsItemActive();
            if (pointer_.follow) pointer_.follow(area, held);
            // Once the button is released, the next press is offered to the callbacks afresh.
            pointerTaken_ = held;
        } else {
            dragging = dragging || ImGui::IsItemActive();
        }
        if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) ImGui::OpenPopup("choose lanes");
        if (ImGui::BeginPopup("choose lanes")) {
            drawLaneChooser();
            ImGui::EndPopup();
        }
        drawLanes(transport, top.x, top.y, width);
        if (pointer_.draw) pointer_.draw(area);
        ImGui::EndChild();
    } else {
        // With the lanes hidden or none chosen, a press the pointer handler holds is let go.
        letGoOfLanes();
    }
    // Runs in the panel's own window after EndChild, so its hover test with ChildWindows covers
    // the strip and the lanes together.
    handleWheelAndDrag(transport, origin.x, width, dragging);

    // Over strip and lanes alike: the loop, the markers and the position.
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float bottom = origin.y + panelHeight;
    auto xOf = [&](double seconds) { return origin.x + static_cast<float>(zoom_.fractionOf(seconds)) * width; };
    // The overlay goes on the parent window's draw list, clipped to the whole panel, so it crosses
    // the strip and the lanes' child window.
    draw->PushClipRect(origin, ImVec2(origin.x + width, bottom), true);
    const LoopRange& loop = transport.loop();
    if (loop.set) draw->AddRectFilled(ImVec2(xOf(loop.in), origin.y), ImVec2(xOf(loop.out), bottom), kLoopColour);
    for (const Marker& marker : markers_.all()) {
        const float x = xOf(seekFrameTime(marker.frame));
        // Each marker line keeps the marker's colour with its alpha set to 0x90, and starts below
        // the ruler, where drawStrip draws the flag.
        draw->AddLine(ImVec2(x, origin.y + kRulerHeight), ImVec2(x, bottom), (kMarkerColour & 0x00ffffff) | 0x90000000);
    }
    const float cursor = xOf(transport.position());
    draw->AddLine(ImVec2(cursor, origin.y), ImVec2(cursor, bottom), kCursorColour, 2.0f);
    draw->PopClipRect();

    ImGui::End();
    // Pops the two style variables pushed before Begin.
    ImGui::PopStyleVar(2);
}

void TimelinePanel::handleWheelAndDrag(Transport& transport, float x, float width, bool dragging) {
    const ImGuiIO& io = ImGui::GetIO();
    // The pointer's place as a fraction of the width is clamped, so a drag past either edge seeks
    // to the view's first or last time.
    const double fraction = std::clamp(static_cast<double>((io.MousePos.x - x) / width), 0.0, 1.0);
    if (dragging) {
        const long frame = seekFrameNear(zoom_.timeAt(fraction));
        // Seeks only when the frame under the pointer differs from the position, so a pointer held
        // still does not seek again on every frame.
        if (std::fabs(transport.position() - seekFrameTime(frame)) > 1e-6) transport.seekToFrame(frame);
    }
    // Wheel input counts only with the pointer over the panel or its lanes; a drag seeks wherever
    // the pointer is.
    if (!ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows)) return;
    if (io.MouseWheelH != 0.0f) zoom_.scrollBy(-0.1 * static_cast<double>(io.MouseWheelH));
    // A horizontal wheel, or Shift with the vertical wheel, scrolls; the plain vertical wheel
    // zooms about the time under the pointer.
    if (io.MouseWheel != 0.0f) {
        if (io.KeyShift) {
            zoom_.scrollBy(-0.1 * static_cast<double>(io.MouseWheel));
        } else {
            zoom_.zoomAt(fraction, wheelZoomFactor(io.MouseWheel));
        }
    }
}

void TimelinePanel::drawStrip(float x, float y, float width) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    auto xOf = [&](double seconds) { return x + static_cast<float>(zoom_.fractionOf(seconds)) * width; };
    const float waveTop = y + kRulerHeight, sectionsTop = waveTop + kWaveHeight, bottom = y + kStripHeight;
    draw->PushClipRect(ImVec2(x, y), ImVec2(x + width, bottom), true);

    // The sections as blocks, labelled with their scene.
    for (int i = 0; i < sceneCount; ++i) {
        const Scene scene = sceneSections[i].scene;
        // Each section runs from its scene's start frame to the next section's start frame, and
        // the last runs to the production's end. Sections wholly outside the view are skipped.
        const double start = seekFrameTime(sceneStartFrame(scene));
        const double end =
            i + 1 < sceneCount ? seekFrameTime(sceneStartFrame(sceneSections[i + 1].scene)) : productionEndTime;
        if (end < zoom_.start() || start > zoom_.end()) continue;
        const int number = static_cast<int>(scene);
        // The block is clamped to the panel, so the label stays visible for a section that began
        // before the view.
        const float left = std::max(x, xOf(start)), right = std::min(x + width, xOf(end));
        draw->AddRectFilled(ImVec2(left, sectionsTop), ImVec2(right, bottom), kSectionColours[number]);
        char label[48];
        std::snprintf(label, sizeof label, "%d %s", number, sceneName(number));
        // The label is clipped to its block, so a narrow section does not spill text into the next
        // one.
        draw->PushClipRect(ImVec2(left, sectionsTop), ImVec2(right, bottom), true);
        draw->AddText(ImVec2(left + 4.0f, sectionsTop + 4.0f), IM_COL32(255, 255, 255, 255), label);
        draw->PopClipRect();
    }

    // Bars and beats (and, closer in, parts of a beat down to single frames)
    // as the grid behind the loudness.
    const double pixelsPerFrame = width / (zoom_.span() * seekFramesPerSecond);
    // Both steps come from the same zoom. Grid lines stand at least kGridPixels apart and labels
    // at least kLabelPixels apart, each step a frame count that gridStepFrames picks from the
    // pixels per frame.
    const long gridStep = gridStepFrames(pixelsPerFrame, kGridPixels);
    const long labelStep = gridStepFrames(pixelsPerFrame, kLabelPixels);
    const long barFrames = seekFramesPerBeat * beatsPerBar;
    draw->AddRectFilled(ImVec2(x, waveTop), ImVec2(x + width, sectionsTop), IM_COL32(15, 18, 24, 200));
    // Starts at the multiple of gridStep at or before the view's start, so the lines stay on the
    // same frames while the view scrolls.
    for (long frame = (gridFrameOf(zoom_.start()) / gridStep) * gridStep; seekFrameTime(frame) <= zoom_.end();
         frame += gridStep) {
        const float gx = xOf(seekFrameTime(frame));
        // Bars draw brightest, beats dimmer and finer steps faintest.
        const bool bar = frame % barFrames == 0, beat = frame % seekFramesPerBeat == 0;
        const ImU32 colour = bar    ? IM_COL32(150, 150, 170, 120)
                             : beat ? IM_COL32(120, 120, 140, 70)
                                    : IM_COL32(100, 100, 110, 45);
        draw->AddLine(ImVec2(gx, waveTop), ImVec2(gx, sectionsTop), colour);
        const bool labelled = frame % labelStep == 0;
        // Every grid line also gets a tick in the ruler: a long one where a label goes and a short
        // one elsewhere.
        draw->AddLine(ImVec2(gx, waveTop - (labelled ? 8.0f : 3.0f)), ImVec2(gx, waveTop),
                      IM_COL32(200, 200, 200, labelled ? 255 : 140));
        if (labelled) {
            // Beats as the schedule counts them; closer in than a beat, seconds.
            char text[24];
            // When labels are a beat or more apart, they count beats from 0; were a beat 25
            // frames, frame 100 would read 4.
            if (labelStep >= seekFramesPerBeat) {
                std::snprintf(text, sizeof text, "%ld", frame / seekFramesPerBeat);
            } else {
                std::snprintf(text, sizeof text, "%.2f", static_cast<double>(seekFrameTime(frame)));
            }
            draw->AddText(ImVec2(gx + 2.0f, y), IM_COL32(200, 200, 200, 255), text);
        }
    }

    // The soundtrack's loudness: its peaks faint, its RMS bright, per column.
    if (!envelope_.peak.empty()) {
        const float middle = waveTop + kWaveHeight * 0.5f, half = kWaveHeight * 0.5f - 1.0f;
        const long frames = static_cast<long>(envelope_.peak.size());
        // Each column of pixels takes the loudest peak and the loudest RMS of the frames it
        // covers, so short hits still show when zoomed out.
        for (int column = 0; column < static_cast<int>(width); ++column) {
            const ColumnFrames covered = columnFrames(zoom_, column, width);
            float peak = 0.0f, rms = 0.0f;
            for (long f = std::max(0L, covered.first); f < std::min(frames, covered.end); ++f) {
                peak = std::max(peak, envelope_.peak[static_cast<size_t>(f)]);
                rms = std::max(rms, envelope_.rms[static_cast<size_t>(f)]);
            }
            // Silent columns draw nothing.
            if (peak <= 0.0f) continue;
            const float cx = x + static_cast<float>(column) + 0.5f;
            // Both lines are mirrored about the middle and scaled to half the row less a pixel;
            // the + 1 keeps a near-silent column a pixel tall.
            draw->AddLine(ImVec2(cx, middle - peak * half), ImVec2(cx, middle + peak * half + 1.0f),
                          IM_COL32(110, 170, 210, 110));
            draw->AddLine(ImVec2(cx, middle - rms * half), ImVec2(cx, middle + rms * half + 1.0f),
                          IM_COL32(150, 210, 245, 220));
        }
    }

    // The markers: a flag in the ruler, the name over the loudness, clear of the ruler's numbers.
    for (const Marker& marker : markers_.all()) {
        const float mx = xOf(seekFrameTime(marker.frame));
        // Markers up to 200 pixels left of the view still draw, so the tail of a name that starts
        // off the left edge shows.
        if (mx < x - 200.0f || mx > x + width) continue;
        draw->AddTriangleFilled(ImVec2(mx - 5.0f, y + 4.0f), ImVec2(mx + 5.0f, y + 4.0f), ImVec2(mx, waveTop),
                                kMarkerColour);
        if (!marker.name.empty()) {
            const ImVec2 size = ImGui::CalcTextSize(marker.name.c_str());
            draw->AddRectFilled(ImVec2(mx + 1.0f, waveTop + 1.0f), ImVec2(mx + 5.0f + size.x, waveTop + 2.0f + size.y),
                                IM_COL32(40, 25, 10, 220));
            draw->AddText(ImVec2(mx + 3.0f, waveTop + 1.0f), kMarkerColour, marker.name.c_str());
        }
    }
    draw->PopClipRect();
}

void TimelinePanel::drawLanes(const Transport& transport, float x, float y, float width) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    auto xOf = [&](double seconds) { return x + static_cast<float>(zoom_.fractionOf(seconds)) * width; };
    // The pixels per grid frame decide how a curve is drawn: at one or more, a line through each
    // frame's value; below one, a bar from the lowest to the highest value per column.
    const double pixelsPerFrame = width / (zoom_.span() * seekFramesPerSecond);
    const long gridStep = gridStepFrames(pixelsPerFrame, kGridPixels);
    // This is the frame whose value the label reports.
    const long here = seekFrameNear(transport.position());

    for (size_t row = 0; row < chosen_.size(); ++row) {
        const int lane = chosen_[row];
        const float top = y + static_cast<float>(row) * kLaneHeight, bottom = top + kLaneHeight;
        draw->AddRectFilled(ImVec2(x, top), ImVec2(x + width, bottom),
                            row % 2 == 0 ? IM_COL32(20, 22, 28, 210) : IM_COL32(28, 30, 38, 210));
        // This is the strip's grid again, with bars a little brighter.
        for (long frame = (gridFrameOf(zoom_.start()) / gridStep) * gridStep; seekFrameTime(frame) <= zoom_.end();
             frame += gridStep) {
            const float gx = xOf(seekFrameTime(frame));
            const bool bar = frame % (seekFramesPerBeat * beatsPerBar) == 0;
            draw->AddLine(ImVec2(gx, top), ImVec2(gx, bottom),
                          bar ? IM_COL32(140, 140, 160, 60) : IM_COL32(110, 110, 120, 30));
        }
        // Before the first resample, the lanes show only their background and grid.
        if (!lanes_.sampled()) continue;
        const LaneCurve& curve = lanes_.curve(lane);
        auto yOf = [&](float value) { return laneValueY(curve, top, value); };

        draw->PushClipRect(ImVec2(x, top), ImVec2(x + width, bottom), true);
        if (pixelsPerFrame >= 1.0) {
            // Closer in than a frame a pixel: a line through the frames' values, and a dot on each when they stand
            // apart.
            ImVec2 previous;
            bool havePrevious = false;
            const long first = std::max(0L, gridFrameOf(zoom_.start()));
            // Runs one frame past the view's end so the line reaches the right edge, clamped to
            // the last sampled frame.
            const long last = std::min(static_cast<long>(curve.values.size()) - 1, gridFrameOf(zoom_.end()) + 1);
            for (long f = first; f <= last; ++f) {
                const float v = curve.values[static_cast<size_t>(f)];
                if (!std::isfinite(v)) {
                    // Unwritten frames break the line rather than being bridged.
                    havePrevious = false;
                    continue;
                }
                const ImVec2 point(xOf(seekFrameTime(f)), yOf(v));
                if (havePrevious) draw->AddLine(previous, point, kCurveColour, 1.5f);
                // At six or more pixels a frame, each sample also gets a dot.
                if (pixelsPerFrame >= 6.0) draw->AddCircleFilled(point, 2.0f, kCurveColour);
                previous = point;
                havePrevious = true;
            }
        } else {
            // Further out, each column of pixels spans from its frames' lowest to highest value.
            float previousLast = 0.0f;
            bool havePrevious = false;
            for (int column = 0; column < static_cast<int>(width); ++column) {
                ColumnValues values;
                if (!columnValues(curve.values, columnFrames(zoom_, column, width), values)) {
                    havePrevious = false;
                    continue;
                }
                const float cx = x + static_cast<float>(column) + 0.5f;
                // Each column's bar is stretched to include the previous column's last value, so a
                // step between columns draws as a joined vertical line rather than a gap.
                float low = std::min(values.lowest, havePrevious ? previousLast : values.lowest);
                float high = std::max(values.highest, havePrevious ? previousLast : values.highest);
                // yOf puts higher values higher on screen, so `high` is the top end; the + 1 keeps
                // a flat column one pixel tall.
                draw->AddLine(ImVec2(cx, yOf(high)), ImVec2(cx, yOf(low) + 1.0f), kCurveColour, 1.5f);
                previousLast = values.last;
                havePrevious = true;
            }
        }
        // The keys of the tracks that drive the value, where they lie on the curve.
        for (double key : curve.keyTimes) {
            // Keys more than a second outside the view are skipped; the clip rectangle trims those
            // that hang over the edge.
            if (key < zoom_.start() - 1.0 || key > zoom_.end() + 1.0) continue;
            const long frame = std::clamp(seekFrameNear(key), 0L, static_cast<long>(curve.values.size()) - 1);
            const float v = curve.values[static_cast<size_t>(frame)];
            // The diamond sits on the curve's value at the grid frame near the key, or mid-lane
            // where that frame is unwritten.
            const ImVec2 at(xOf(key), std::isfinite(v) ? yOf(v) : (top + bottom) * 0.5f);
            draw->AddLine(ImVec2(at.x, top), ImVec2(at.x, bottom), IM_COL32(255, 230, 90, 50));
            draw->AddQuadFilled(ImVec2(at.x, at.y - 4.0f), ImVec2(at.x + 4.0f, at.y), ImVec2(at.x, at.y + 4.0f),
                                ImVec2(at.x - 4.0f, at.y), kKeyColour);
        }
        // The name, the value at the position and the lane's range.
        char label[96];
        // A position outside the sampled frames falls back to SceneParameters::unset.
        const float now = here >= 0 && here < static_cast<long>(curve.values.size())
                              ? curve.values[static_cast<size_t>(here)]
                              : SceneParameters::unset;
        if (std::isfinite(now)) {
            std::snprintf(label, sizeof label, "%s %.4g   (%.4g to %.4g)", drivenValueName(lane),
                          static_cast<double>(now), static_cast<double>(curve.lowest),
                          static_cast<double>(curve.highest));
        } else {
            std::snprintf(label, sizeof label, "%s (not yet written)", drivenValueName(lane));
        }
        // A dark box behind the label keeps it readable over the curve.
        const ImVec2 size = ImGui::CalcTextSize(label);
        draw->AddRectFilled(ImVec2(x + 2.0f, top + 1.0f), ImVec2(x + 8.0f + size.x, top + 2.0f + size.y),
                            IM_COL32(0, 0, 0, 150));
        draw->AddText(ImVec2(x + 5.0f, top + 1.0f), IM_COL32(230, 230, 230, 255), label);
        draw->PopClipRect();
    }
}

void TimelinePanel::drawLaneChooser() {
    ImGui::Checkbox("show the lanes (G)", &lanesShown_);
    ImGui::TextDisabled("right-click a lane for this list");
    for (int lane = 0; lane < drivenValueCount; ++lane) {
        // A separator after the named scene parameters sets them apart from the rest of the driven
        // values.
        if (lane == namedSceneParameterCount) ImGui::Separator();
        bool on = chosen(lane);
        if (ImGui::Checkbox(drivenValueName(lane), &on)) {
            if (on) {
                // A newly ticked lane goes to the bottom, because the order of chosen_ is the
                // order of the rows.
                chosen_.push_back(lane);
            } else {
                chosen_.erase(std::remove(chosen_.begin(), chosen_.end(), lane), chosen_.end());
            }
        }
    }
}

void TimelinePanel::drawInspectorSections(Transport& transport) {
    if (ImGui::CollapsingHeader("markers", ImGuiTreeNodeFlags_DefaultOpen)) {
        if (markers_.all().empty()) ImGui::TextDisabled("M drops one at the position; [ and ] jump to them");
        // `removed` starts past the end, where Markers::remove does nothing. The removal waits
        // until after the loop so the indices stay valid while the rows are drawn.
        size_t removed = markers_.all().size();
        for (size_t i = 0; i < markers_.all().size(); ++i) {
            const Marker& marker = markers_.all()[i];
            // Marker frames are unique, so each row uses its frame as its ImGui ID scope.
            ImGui::PushID(static_cast<int>(marker.frame));
            if (ImGui::SmallButton("go")) transport.seekToFrame(marker.frame);
            ImGui::SameLine();
            const BarBeat barBeat = barBeatAt(seekFrameTime(marker.frame));
            ImGui::Text("%8.2f s  bar %3d beat %d", static_cast<double>(seekFrameTime(marker.frame)), barBeat.bar,
                        barBeat.beat);
            ImGui::SameLine();
            char name[128];
            // The name is edited in a 128-byte buffer, and each change goes through rename, which
            // makes it one line.
            std::snprintf(name, sizeof name, "%s", marker.name.c_str());
            ImGui::SetNextItemWidth(160.0f);
            if (ImGui::InputTextWithHint("##name", "name", name, sizeof name)) markers_.rename(i, name);
            ImGui::SameLine();
            if (ImGui::SmallButton("x")) removed = i;
            ImGui::PopID();
        }
        markers_.remove(removed);
    }
    if (ImGui::CollapsingHeader("lanes")) drawLaneChooser();
}

StripKept TimelinePanel::kept() const {
    StripKept kept;
    kept.markers = markers_.all();
    kept.lanesShown = lanesShown_;
    // Lanes are kept by name, and restore looks each name up again among the driven values.
    for (int lane : chosen_) kept.lanes.push_back(drivenValueName(lane));
    kept.viewStart = zoom_.start();
    kept.viewSpan = zoom_.span();
    return kept;
}

void TimelinePanel::restore(const StripKept& kept) {
    markers_.replace(kept.markers);
    lanesShown_ = kept.lanesShown;
    chosen_.clear();
    // Each saved name is matched against every driven value's name; unknown names drop out and
    // repeated names are taken once.
    for (const std::string& name : kept.lanes) {
        for (int lane = 0; lane < drivenValueCount; ++lane) {
            if (name == drivenValueName(lane) && !chosen(lane)) chosen_.push_back(lane);
        }
    }
    // A span that is not positive leaves the view as it is.
    if (kept.viewSpan > 0.0) zoom_.set(kept.viewStart, kept.viewSpan);
    // Resetting the last position makes the next draw see the position as moved, so zoom_ follows
    // it once.
    lastPosition_ = -1.0;
}
