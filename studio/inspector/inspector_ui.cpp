/*
 * Draws the studio's overlay windows each frame. drawInspector fills the inspector from the
 * transport's time and the timeline as drawn, then runs each added section inside that still-open
 * window, then draws a second window charting wall frame and seek times and the pass timer's GPU
 * rows. Both windows share one height ceiling that keeps them above the bottom panel. Each Begin
 * here has its End, as Dear ImGui requires even with headers collapsed; drawMessages returns
 * before its Begin when there is nothing to show.
 */
#include "studio/inspector/inspector_ui.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "demo/scene_table.h"
#include "studio/profile/windowed_average.h"
#include "timeline/scene_parameters.h"

namespace {

void vectorRow(const char* name, const Vec3& v) {
    ImGui::Text("%-9s %8.3f %8.3f %8.3f", name, static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z));
}

}  // namespace

void drawInspector(const InspectorView& view) {
    const Timeline& timeline = view.timeline;
    const double t = view.transport.position();
    const ImGuiIO& io = ImGui::GetIO();
    // Both windows stay clear of the strip, scrolling when the window is small.
    const float tallest = std::max(80.0f, io.DisplaySize.y - view.bottomPanelHeight - 16.0f);
    // Only the first placement is set, so the inspector can be dragged elsewhere afterwards; the
    // timing window below is placed again every frame instead.
    ImGui::SetNextWindowPos(ImVec2(8.0f, 8.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), ImVec2(io.DisplaySize.x * 0.5f, tallest));
    ImGui::SetNextWindowBgAlpha(0.8f);
    ImGui::Begin("Inspector", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    const BarBeat barBeat = barBeatAt(t);
    ImGui::Text("time %8.3f s   beat %7.2f   bar %d beat %d", t, beatAt(t), barBeat.bar, barBeat.beat);
    ImGui::Text("%s%s", view.transport.playing() ? "playing" : "paused",
                view.transport.loop().set ? "   looping" : "");
    const int scene = timeline.sceneId;
    // A scene id below 1 reads a fixed row's clock instead; a row without a clock function shows
    // the transport's frame time unchanged.
    const SceneRow& row = sceneRow(scene >= 1 ? scene : 3);
    const float sceneClock =
        row.clock != nullptr ? row.clock(view.transport.frameTime(), timeline.beatLength) : view.transport.frameTime();
    ImGui::Text("scene %d (%s), its clock %.3f s", scene, sceneName(scene), static_cast<double>(sceneClock));

    if (ImGui::CollapsingHeader("scene parameters", ImGuiTreeNodeFlags_DefaultOpen)) {
        const SceneParameters& p = timeline.sceneParameters;
        for (const NamedSceneParameter& parameter : namedSceneParameters) {
            const float value = p.*parameter.field;
            // A NaN field is shown as a placeholder rather than printed as nan.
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
        // fovScale is taken as the tangent of half the vertical angle: a scale of 1 gives 2 *
        // atan(1) = 90 degrees.
        const double fov = 2.0 * std::atan(static_cast<double>(timeline.fovScale)) * 180.0 / 3.14159265358979;
        ImGui::Text("%-9s %8.3f degrees (vertical)", "fov", fov);
    }
    if (ImGui::CollapsingHeader("post-processing", ImGuiTreeNodeFlags_DefaultOpen)) {
        const PostSwitches& on = view.switches;
        ImGui::Text("depth of field %s   post-processing %s   film distortion %s", on.depthOfField ? "on" : "off",
                    on.postProcessing ? "on" : "off", on.filmDistortion ? "on" : "off");
    }
    for (const InspectorSection& section : view.sections) section();
    ImGui::End();

    // Pivot (1,1) anchors the window's bottom-right corner 8 pixels in from the right edge and 8
    // above the bottom panel, set each frame so it follows display resizes and its auto-resizing
    // content.
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - 8.0f, io.DisplaySize.y - view.bottomPanelHeight - 8.0f),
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
            // Two passes: the first finds the total and the largest row, which every bar is scaled
            // against. For rows of 2 ms and 4 ms the header reads 6.0 ms and the bars fill half
            // and all of their width.
            double largest = 0.0, total = 0.0;
            for (const PassTimer::Row& row : view.timer.rows()) {
                largest = std::max(largest, row.milliseconds);
                total += row.milliseconds;
            }
            ImGui::Text("GPU, averaged over %zu frames: %.1f ms", WindowedAverage::kFrames, total);
            for (const PassTimer::Row& row : view.timer.rows()) {
                // With every row at zero the division is skipped and the bars stay empty.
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
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - 8.0f, 8.0f), ImGuiCond_Always, ImVec2(1.0f, 0.0f));
    ImGui::SetNextWindowBgAlpha(0.85f);
    ImGui::Begin("Errors", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    for (const std::string& message : messages) {
        ImGui::TextColored(ImVec4(1.0f, 0.45f, 0.4f, 1.0f), "%s", message.c_str());
    }
    ImGui::End();
}
