/*
 * Draws a profile in the studio, whether finished or still being taken. One part is a lane of
 * bars, one per measured moment, each placed at its time on the strip's zoom and scaled against
 * the slowest frame so far. The other is a fixed window listing the slowest moments as buttons
 * that seek the transport. Both read the ProfileRun only through its frames, counts and finished
 * flag, so they can be drawn between measured frames. The slowest frames are ranked afresh on each
 * draw, and only once the run has finished.
 */
#include "studio/profile/profile_ui.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "demo/scene_table.h"
#include "studio/profile/profile.h"
#include "studio/profile/profile_run.h"

namespace {

// The list is placed again each frame, so it has no title bar, cannot be moved, saves nothing and
// takes no focus when it appears.
constexpr ImGuiWindowFlags kFixedWindow = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing;
const ImU32 kBar = IM_COL32(110, 150, 200, 230);
const ImU32 kSlowBar = IM_COL32(255, 110, 60, 255);
const ImU32 kText = IM_COL32(230, 230, 230, 255);

}  // namespace

void drawProfileLane(const ProfileRun& run, const StripZoom& zoom, float x, float y, float width) {
    const ImGuiIO& io = ImGui::GetIO();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float bottom = y + profileLaneHeight;
    draw->PushClipRect(ImVec2(x, y), ImVec2(x + width, bottom), true);
    draw->AddRectFilled(ImVec2(x, y), ImVec2(x + width, bottom), IM_COL32(15, 18, 24, 200));

    const std::vector<ProfileFrame>& frames = run.frames();
    // Ranking waits for the finished run, so bars do not change colour while a partial run keeps
    // finding slower frames; until then no bar is numbered.
    const std::vector<size_t> slowest =
        run.finished() ? slowestFrames(frames, profileListedMoments) : std::vector<size_t>();
    // Heights are scaled to the longest wall time so far, so the tallest bar always fills the bar
    // area and the others shrink as slower frames arrive.
    double largest = 0.0;
    for (const ProfileFrame& frame : frames) largest = std::max(largest, frame.frame.wall);
    // Each bar as wide as the step between moments, at the strip's zoom;
    // the caption takes the lane's first line, the bars stand below it.
    const double step = productionEndTime / static_cast<double>(std::max<size_t>(1, run.total() - 1));
    // The step is a fraction of the span shown, in pixels, less one for a gap, and never under 2
    // px: a 1 s step in a 50 s span over 500 px gives 9 px.
    const float barWidth = std::max(2.0f, static_cast<float>(step / zoom.span()) * width - 1.0f);
    // Bars stand 2 px above the lane's bottom and reach up to 22 px of the 40 px lane, leaving the
    // caption's row above them free.
    const float barsBottom = bottom - 2.0f, tallest = profileLaneHeight - 18.0f;
    // The last bar under the mouse's x wins; bars outside the lane can match too, so the tooltip
    // also checks the lane's rectangle.
    int hovered = -1;
    for (size_t i = 0; i < frames.size(); ++i) {
        const float centre = x + static_cast<float>(zoom.fractionOf(frames[i].time)) * width;
        const float left = centre - 0.5f * barWidth;
        const float height = largest > 0.0 ? static_cast<float>(frames[i].frame.wall / largest) * tallest : 0.0f;
        // A bar's place in the ranking gives its number, the first entry being 1; an unranked bar
        // is blue and unnumbered.
        const auto rank = std::find(slowest.begin(), slowest.end(), i);
        draw->AddRectFilled(ImVec2(left, barsBottom - height), ImVec2(left + barWidth, barsBottom),
                            rank != slowest.end() ? kSlowBar : kBar);
        if (rank != slowest.end()) {
            char number[16];
            std::snprintf(number, sizeof number, "%d", static_cast<int>(rank - slowest.begin()) + 1);
            // The number sits at the bar's top, or one font height above the baseline when the bar
            // is shorter than the text.
            const float numberTop = std::min(barsBottom - height, barsBottom - ImGui::GetFontSize());
            draw->AddText(ImVec2(left + 2.0f, numberTop), IM_COL32(0, 0, 0, 255), number);
        }
        if (io.MousePos.x >= left && io.MousePos.x < left + barWidth) hovered = static_cast<int>(i);
    }
    char caption[96];
    if (run.finished()) {
        std::snprintf(caption, sizeof caption, "profile: %zu frames, the slowest %.0f ms (P takes it again)",
                      frames.size(), largest);
    } else {
        std::snprintf(caption, sizeof caption, "profiling: %zu of %zu frames (P stops)", run.measured(), run.total());
    }
    draw->AddText(ImVec2(x + 6.0f, y + 1.0f), kText, caption);
    draw->PopClipRect();

    // The tooltip shows the bar's time, scene, wall and processor time, and the part that
    // costliestPart picks out.
    if (hovered >= 0 && ImGui::IsMouseHoveringRect(ImVec2(x, y), ImVec2(x + width, bottom))) {
        const ProfileFrame& frame = frames[static_cast<size_t>(hovered)];
        const int part = frame.costliestPart();
        ImGui::SetTooltip("%.2f s, %s: %.0f ms (%.0f ms CPU)\nthe costliest part: %s, %.0f ms",
                          static_cast<double>(frame.time), sceneName(frame.scene), frame.frame.wall,
                          frame.frame.processor, profilePartName(part), frame.parts[part].wall);
    }
}

void drawSlowestMoments(const ProfileRun& run, Transport& transport, float panelHeight) {
    // Nothing is drawn until the run has finished, and nothing when it measured no frames.
    if (!run.finished()) return;
    const std::vector<ProfileFrame>& frames = run.frames();
    const std::vector<size_t> slowest = slowestFrames(frames, profileListedMoments);
    if (slowest.empty()) return;
    const ImGuiIO& io = ImGui::GetIO();
    // The last row ends 8 px above the panel: with five rows, a 720 px window and a 200 px panel,
    // the rows span 412 to 512 and the window starts at 392.
    const float top = profileListRowCentre(0, slowest.size(), io.DisplaySize.y, panelHeight) -
                      0.5f * profileListRowHeight - profileListTitleHeight;
    ImGui::SetNextWindowPos(ImVec2(profileListLeft, top));
    ImGui::SetNextWindowSize(
        ImVec2(profileListWidth, profileListTitleHeight + static_cast<float>(slowest.size()) * profileListRowHeight));
    ImGui::SetNextWindowBgAlpha(0.8f);
    // Rows are drawn by absolute position, so the window has no padding; the style can be popped
    // right after Begin, which takes it.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::Begin("slowest moments", nullptr, kFixedWindow);
    ImGui::PopStyleVar();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float textOffset = 0.5f * (profileListRowHeight - ImGui::GetFontSize());
    draw->AddText(ImVec2(profileListLeft + 6.0f, top + textOffset), kText, "the slowest moments (click to go)");
    for (size_t row = 0; row < slowest.size(); ++row) {
        const ProfileFrame& frame = frames[slowest[row]];
        const float rowTop = top + profileListTitleHeight + static_cast<float>(row) * profileListRowHeight;
        ImGui::SetCursorScreenPos(ImVec2(profileListLeft, rowTop));
        // Every button has the same label, so the row number keeps their IDs apart.
        ImGui::PushID(static_cast<int>(row));
        if (ImGui::InvisibleButton("moment", ImVec2(profileListWidth, profileListRowHeight))) {
            transport.seekTo(static_cast<double>(frame.time));
        }
        ImGui::PopID();
        // This is checked after PopID but still refers to the button just submitted; the button is
        // invisible, so the highlight is drawn by hand.
        if (ImGui::IsItemHovered()) {
            draw->AddRectFilled(ImVec2(profileListLeft, rowTop),
                                ImVec2(profileListLeft + profileListWidth, rowTop + profileListRowHeight),
                                IM_COL32(255, 255, 255, 40));
        }
        char line[96];
        std::snprintf(line, sizeof line, "%zu  %8.2f s  %-9s %8.0f ms", row + 1, static_cast<double>(frame.time),
                      sceneName(frame.scene), frame.frame.wall);
        draw->AddText(ImVec2(profileListLeft + 6.0f, rowTop + textOffset), kText, line);
    }
    ImGui::End();
}

StripLane profileStripLane(const ProfileRun& run) {
    StripLane lane;
    lane.height = profileLaneHeight;
    // The lane holds a reference to `run`, so the ProfileRun must outlive the lane.
    lane.draw = [&run](const StripZoom& zoom, float x, float y, float width) { drawProfileLane(run, zoom, x, y, width); };
    return lane;
}
