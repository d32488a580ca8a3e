/*
 * Draws the studio's Dear ImGui windows: the timeline strip, the inspector, the per-pass timing
 * chart and the shader error list. Each function opens and closes its own windows, so each must be
 * called inside an ImGui frame. They only read the timeline, transport and timings, except the
 * strip, which seeks the transport while it is clicked or dragged.
 */
#include "studio/overlay.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "demo/scene_table.h"
#include "studio/windowed_average.h"
#include "timeline/scene_parameters.h"

namespace {

// Fixed windows: no title bar or borders, not movable, not saved between runs, and not taking
// focus when they appear.
constexpr ImGuiWindowFlags kFixedWindow = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing;

// Indexed by scene number, with entry 0 for no scene, hence sceneCount + 1 entries.
const ImU32 kSectionColours[sceneCount + 1] = {
    IM_COL32(60, 60, 60, 220),   IM_COL32(120, 70, 50, 220),  IM_COL32(60, 110, 140, 220),
    IM_COL32(70, 90, 150, 220),  IM_COL32(140, 140, 150, 220), IM_COL32(90, 60, 130, 220),
    IM_COL32(50, 120, 90, 220),  IM_COL32(150, 120, 60, 220),
};

// The name is padded to 9 characters and each component printed in 8 characters with three
// decimals, so the rows line up.
void vectorRow(const char* name, const Vec3& v) {
    ImGui::Text("%-9s %8.3f %8.3f %8.3f", name, static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z));
}

}  // namespace

// Any number outside 1 to sceneCount gives "(none)".
const char* sceneName(int sceneId) {
    static const char* const names[sceneCount + 1] = {"(none)",  "tunnels", "zoom",    "tubes",
                                                      "metaballs", "spheres", "lattice", "picture"};
    return sceneId >= 1 && sceneId <= sceneCount ? names[sceneId] : names[0];
}

void drawTimelineStrip(Transport& transport, float raisedBy) {
    const ImGuiIO& io = ImGui::GetIO();
    const float width = io.DisplaySize.x;
    ImGui::SetNextWindowPos(ImVec2(0.0f, io.DisplaySize.y - timelineStripHeight - raisedBy));
    ImGui::SetNextWindowSize(ImVec2(width, timelineStripHeight));
    ImGui::SetNextWindowBgAlpha(0.75f);
    // Zero padding makes the invisible button and the drawing start at the window's edge, so x
    // maps over the full width. The style var is read at Begin, so it can be popped right after.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::Begin("timeline", nullptr, kFixedWindow);
    ImGui::PopStyleVar();

    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // The button spans the whole strip and stays active while the mouse is held, so a drag keeps
    // seeking.
    ImGui::InvisibleButton("strip", ImVec2(width, timelineStripHeight));
    if (ImGui::IsItemActive()) {
        // Mouse x becomes a fraction of the production. For example, on a 1000 px strip, x = 250
        // gives 0.25 × productionEndTime, snapped to the nearest seek frame.
        const float fraction = std::clamp((io.MousePos.x - origin.x) / width, 0.0f, 1.0f);
        const long frame = seekFrameNear(fraction * productionEndTime);
        // A seek happens only when the snapped frame's time differs from the position by more than
        // a microsecond, so holding the mouse still does not seek again each frame.
        if (std::fabs(transport.position() - seekFrameTime(frame)) > 1e-6) transport.seekToFrame(frame);
    }

    ImDrawList* draw = ImGui::GetWindowDrawList();
    auto xOf = [&](double seconds) { return origin.x + static_cast<float>(seconds / productionEndTime) * width; };
    // Blocks start 18 px below the top, leaving room above them for ruler ticks and numbers.
    const float blocksTop = origin.y + 18.0f, bottom = origin.y + timelineStripHeight;
    for (int i = 0; i < sceneCount; ++i) {
        const Scene scene = sceneSections[i].scene;
        // A section runs from its start frame to the next section's start; the last one runs to
        // productionEndTime.
        const double start = seekFrameTime(sceneStartFrame(scene));
        const double end = i + 1 < sceneCount ? seekFrameTime(sceneStartFrame(sceneSections[i + 1].scene))
                                              : productionEndTime;
        const int number = static_cast<int>(scene);
        draw->AddRectFilled(ImVec2(xOf(start), blocksTop), ImVec2(xOf(end), bottom), kSectionColours[number]);
        char label[48];
        std::snprintf(label, sizeof label, "%d %s", number, sceneName(number));
        // The label is clipped to its block so it cannot spill onto the next section.
        draw->PushClipRect(ImVec2(xOf(start), blocksTop), ImVec2(xOf(end), bottom), true);
        draw->AddText(ImVec2(xOf(start) + 4.0f, blocksTop + 8.0f), IM_COL32(255, 255, 255, 255), label);
        draw->PopClipRect();
    }
    // The ruler: a tick every bar, a longer one with its beat number every 16 beats.
    const double beatSeconds = static_cast<double>(seekFramesPerBeat) / seekFramesPerSecond;
    // Ticks step a bar at a time, so a long tick appears only where a bar's beat is a multiple of
    // 16, and a number only where it is also a multiple of 64. With 4 beats a bar, ticks fall at
    // 0, 4, 8…, long ones at 0, 16, 32…, and numbers at 0, 64, 128.
    for (int beat = 0; beat * beatSeconds <= productionEndTime; beat += beatsPerBar) {
        const float x = xOf(beat * beatSeconds);
        const bool major = beat % 16 == 0;
        draw->AddLine(ImVec2(x, blocksTop - (major ? 10.0f : 4.0f)), ImVec2(x, blocksTop),
                      IM_COL32(200, 200, 200, major ? 255 : 140));
        if (major && beat % 64 == 0) {
            char text[16];
            std::snprintf(text, sizeof text, "%d", beat);
            draw->AddText(ImVec2(x + 2.0f, origin.y), IM_COL32(200, 200, 200, 255), text);
        }
    }
    const LoopRange& loop = transport.loop();
    if (loop.set) {
        draw->AddRectFilled(ImVec2(xOf(loop.in), origin.y), ImVec2(xOf(loop.out), bottom),
                            IM_COL32(255, 220, 80, 60));
    }
    // The position line is drawn last so it lies over the blocks and the loop shading.
    const float cursor = xOf(transport.position());
    draw->AddLine(ImVec2(cursor, origin.y), ImVec2(cursor, bottom), IM_COL32(255, 60, 60, 255), 2.0f);
    ImGui::End();
}

void drawInspector(const InspectorView& view) {
    const Timeline& timeline = view.timeline;
    const double t = view.transport.position();
    const ImGuiIO& io = ImGui::GetIO();
    // Both windows stay clear of the strip, scrolling when the window is small.
    const float tallest = std::max(80.0f, io.DisplaySize.y - view.bottomBand - 16.0f);
    // Placed only the first time, so the user may move it afterwards.
    ImGui::SetNextWindowPos(ImVec2(8.0f, 8.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), ImVec2(io.DisplaySize.x * 0.5f, tallest));
    ImGui::SetNextWindowBgAlpha(0.8f);
    ImGui::Begin("Inspector", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    const BarBeat barBeat = barBeatAt(t);
    ImGui::Text("time %8.3f s   beat %7.2f   bar %d beat %d", t, beatAt(t), barBeat.bar, barBeat.beat);
    ImGui::Text("%s%s", view.transport.playing() ? "playing" : "paused",
                view.transport.loop().set ? "   looping" : "");
    const int scene = timeline.sceneId;
    // A scene id below 1 reads scene 3's row for the clock.
    const SceneRow& row = sceneRow(scene >= 1 ? scene : 3);
    // row.clock turns the frame time and beat length into the scene's own time; without it, the
    // frame time is shown.
    const float sceneClock =
        row.clock != nullptr ? row.clock(view.transport.frameTime(), timeline.beatLength) : view.transport.frameTime();
    ImGui::Text("scene %d (%s), its clock %.3f s", scene, sceneName(scene), static_cast<double>(sceneClock));

    if (ImGui::CollapsingHeader("scene parameters", ImGuiTreeNodeFlags_DefaultOpen)) {
        const SceneParameters& p = timeline.sceneParameters;
        for (const NamedSceneParameter& parameter : namedSceneParameters) {
            // Each entry holds a pointer to a member of SceneParameters; NaN marks a value not yet
            // written.
            const float value = p.*parameter.field;
            if (std::isnan(value)) {
                ImGui::Text("%-17s (not yet written)", parameter.name);
            } else {
                ImGui::Text("%-17s %10.4f", parameter.name, static_cast<double>(value));
            }
        }
        vectorRow("spritePosition", p.spritePosition);
        ImGui::Text("%-17s %d", "overlayTexture", static_cast<int>(p.overlayTexture));
    }
    if (ImGui::CollapsingHeader("camera", ImGuiTreeNodeFlags_DefaultOpen)) {
        if (view.freeCamera) ImGui::TextColored(ImVec4(1.0f, 0.8f, 0.3f, 1.0f), "free camera (F returns)");
        vectorRow("position", timeline.camera.position);
        vectorRow("target", timeline.camera.position + timeline.camera.forward);
        vectorRow("up", timeline.camera.up);
        // fovScale is taken as the tangent of half the vertical angle, so the angle is
        // 2·atan(fovScale) in degrees. For example, 1.0 gives 90°.
        const double fov = 2.0 * std::atan(static_cast<double>(timeline.fovScale)) * 180.0 / 3.14159265358979;
        ImGui::Text("%-9s %8.3f degrees (vertical)", "fov", fov);
    }
    if (ImGui::CollapsingHeader("post-processing", ImGuiTreeNodeFlags_DefaultOpen)) {
        const PostSwitches& on = view.switches;
        ImGui::Text("depth of field %s   post-processing %s   film distortion %s", on.depthOfField ? "on" : "off",
                    on.postProcessing ? "on" : "off", on.filmDistortion ? "on" : "off");
    }
    ImGui::End();

    // The pivot (1, 1) pins the window's bottom-right corner 8 px inside the right edge and above
    // the bottom band. Because it is set always, it follows window resizes.
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - 8.0f, io.DisplaySize.y - view.bottomBand - 8.0f),
                            ImGuiCond_Always, ImVec2(1.0f, 1.0f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), ImVec2(io.DisplaySize.x * 0.5f, tallest));
    ImGui::SetNextWindowBgAlpha(0.8f);
    ImGui::Begin("Where the time goes", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    {
        ImGui::Text("frame %.1f ms (wall, average of the last %zu drawn)", view.times.frameMilliseconds,
                    WindowedAverage::kFrames);
        ImGui::Text("last seek %.0f ms (from the key to the new picture)", view.times.seekMilliseconds);
        if (!view.timer.available()) {
            ImGui::TextUnformatted("no timer queries in this context");
        } else {
            // largest scales the bars; total is the summed GPU time of the passes.
            double largest = 0.0, total = 0.0;
            for (const PassTimer::Row& row : view.timer.rows()) {
                largest = std::max(largest, row.milliseconds);
                total += row.milliseconds;
            }
            ImGui::Text("GPU, averaged over %zu frames: %.1f ms", WindowedAverage::kFrames, total);
            for (const PassTimer::Row& row : view.timer.rows()) {
                // Bars are relative to the slowest pass, which fills its bar; all are empty when
                // every time is zero.
                const float fraction = largest > 0.0 ? static_cast<float>(row.milliseconds / largest) : 0.0f;
                char figure[32];
                std::snprintf(figure, sizeof figure, "%7.2f ms", row.milliseconds);
                ImGui::ProgressBar(fraction, ImVec2(160.0f, 0.0f), figure);
                ImGui::SameLine();
                ImGui::TextUnformatted(row.name.c_str());
            }
        }
    }
    ImGui::End();
}

void drawMessages(const std::vector<std::string>& messages) {
    if (messages.empty()) return;
    const ImGuiIO& io = ImGui::GetIO();
    // The pivot (1, 0) pins the window's top-right corner 8 px inside the window's top-right.
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - 8.0f, 8.0f), ImGuiCond_Always, ImVec2(1.0f, 0.0f));
    ImGui::SetNextWindowBgAlpha(0.85f);
    ImGui::Begin("Shader errors", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    for (const std::string& message : messages) {
        ImGui::TextColored(ImVec4(1.0f, 0.45f, 0.4f, 1.0f), "%s", message.c_str());
    }
    ImGui::End();
}
