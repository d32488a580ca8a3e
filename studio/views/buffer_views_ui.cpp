/*
 * Draws the buffer-view facts in the ImGui overlay from a ViewFacts that show() filled. viewFacts
 * is the shared body: it prints the view's name and size, a heat description when a heat channel
 * is chosen, readout lines picked by the comparison, a depth or heat legend bar, and what the
 * stored image is. drawViewInspectorSection wraps it in a collapsible section with a view list and
 * returns the choice, while drawViewPanel shows it in its own window at the top left. The legend
 * bars paint straight into the window's draw list and then reserve their space with a Dummy item.
 */
#include "studio/views/buffer_views_ui.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "demo/scene_table.h"

namespace {

// Maps a shade in 0..1 to an opaque grey, rounded to the nearest level: 0.5 gives 128.
ImU32 grey(float shade) {
    const int level = static_cast<int>(shade * 255.0f + 0.5f);
    return IM_COL32(level, level, level, 255);
}

// The readout of a heat image: the count shown, and the other beside it.
void heatReadoutLine(const char* label, const PixelReadout& readout, int channel, const char* secondLoop) {
    if (!readout.valid) {
        ImGui::Text("%-8s (the pointer is not over the image)", label);
        return;
    }
    // The readout's first two values are taken as the two counts, truncated to whole numbers; the
    // heat channel picks which one leads the line.
    const int trace = static_cast<int>(readout.value[0]), second = static_cast<int>(readout.value[1]);
    // With no second loop, only the chosen count is printed.
    if (secondLoop == nullptr) {
        ImGui::Text("%-8s x %4d y %4d   %d steps", label, readout.x, readout.y, channel == 0 ? trace : second);
    } else {
        ImGui::Text("%-8s x %4d y %4d   %d steps (the trace %d, %s %d)", label, readout.x, readout.y,
                    channel == 0 ? trace : second, trace, secondLoop, second);
    }
}

void readoutLine(const char* label, const PixelReadout& readout, bool bytes) {
    if (!readout.valid) {
        ImGui::Text("%-8s (the pointer is not over the image)", label);
    } else if (readout.depth && readout.nothingHit) {
        ImGui::Text("%-8s x %4d y %4d   depth 1: nothing drawn here", label, readout.x, readout.y);
    } else if (readout.depth) {
        ImGui::Text("%-8s x %4d y %4d   depth %.7f: %8.4f along the ray", label, readout.x, readout.y,
                    static_cast<double>(readout.value[0]), static_cast<double>(readout.distance));
    } else if (bytes) {
        ImGui::Text("%-8s x %4d y %4d   r %3d  g %3d  b %3d  a %3d", label, readout.x, readout.y,
                    static_cast<int>(readout.value[0] * 255.0f + 0.5f), static_cast<int>(readout.value[1] * 255.0f + 0.5f),
                    static_cast<int>(readout.value[2] * 255.0f + 0.5f), static_cast<int>(readout.value[3] * 255.0f + 0.5f));
    } else {
        ImGui::Text("%-8s x %4d y %4d   r %8.4f  g %8.4f  b %8.4f  a %8.4f", label, readout.x, readout.y,
                    static_cast<double>(readout.value[0]), static_cast<double>(readout.value[1]),
                    static_cast<double>(readout.value[2]), static_cast<double>(readout.value[3]));
    }
}

// The depth view's greys along a bar, with five ticks spaced as the shading
// spaces them, and the colour of the far depth beside it.
void depthLegendBar(const DistanceRange& range) {
    const float width = 320.0f, height = 12.0f;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // The shade falls evenly with the logarithm of the distance: one gradient.
    draw->AddRectFilledMultiColor(origin, ImVec2(origin.x + width, origin.y + height), grey(1.0f), grey(0.0f),
                                  grey(0.0f), grey(1.0f));
    constexpr int ticks = 5;
    for (int tick = 0; tick < ticks; ++tick) {
        // Ticks are spaced geometrically from nearest to farthest: with 1 and 16, the five
        // distances are 1, 2, 4, 8 and 16.
        const float distance =
            range.nearest * std::pow(range.farthest / range.nearest, static_cast<float>(tick) / (ticks - 1));
        const float x = origin.x + (1.0f - depthLegendShade(distance, range)) * width;
        draw->AddLine(ImVec2(x, origin.y + height), ImVec2(x, origin.y + height + 4.0f), IM_COL32(220, 220, 220, 255));
        char label[16];
        std::snprintf(label, sizeof label, "%.3g", static_cast<double>(distance));
        const float labelWidth = ImGui::CalcTextSize(label).x;
        const float left = x - labelWidth * 0.5f;
        // Centres each label under its tick but clamps it inside the bar, so the end labels do not
        // overhang either side.
        draw->AddText(ImVec2(left < origin.x ? origin.x : (left + labelWidth > origin.x + width ? origin.x + width - labelWidth : left),
                             origin.y + height + 4.0f),
                      IM_COL32(220, 220, 220, 255), label);
    }
    // The swatch sits 12 pixels right of the bar and shows the colour given to pixels where
    // nothing was drawn.
    const float swatch = origin.x + width + 12.0f;
    draw->AddRectFilled(ImVec2(swatch, origin.y), ImVec2(swatch + height, origin.y + height),
                        IM_COL32(static_cast<int>(depthNothingHitColour[0] * 255.0f + 0.5f),
                                 static_cast<int>(depthNothingHitColour[1] * 255.0f + 0.5f),
                                 static_cast<int>(depthNothingHitColour[2] * 255.0f + 0.5f), 255));
    draw->AddText(ImVec2(swatch + height + 6.0f, origin.y - 2.0f), IM_COL32(220, 220, 220, 255), "nothing drawn");
    // Reserves the space drawn by hand, so the next ImGui item lands below the bar and its labels.
    ImGui::Dummy(ImVec2(width + 120.0f, height + 4.0f + ImGui::GetTextLineHeight()));
    ImGui::TextUnformatted("distance along the ray from the eye, this frame's nearest to farthest");
}

// The heat palette along a bar from no steps to `top`, with five ticks, and
// the frame's mean and maximum.
void heatLegendBar(float top, const StepStatistics& steps) {
    const float width = 320.0f, height = 12.0f;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // Converts a step count to the palette colour for this top, rounded to 8-bit channels.
    const auto colourAt = [top](float value) {
        float rgb[3];
        heatColour(value, top, rgb);
        return IM_COL32(static_cast<int>(rgb[0] * 255.0f + 0.5f), static_cast<int>(rgb[1] * 255.0f + 0.5f),
                        static_cast<int>(rgb[2] * 255.0f + 0.5f), 255);
    };
    // The palette blends linearly between its stops: a gradient per stretch.
    for (int stop = 0; stop + 1 < heatPaletteSize; ++stop) {
        const float from = static_cast<float>(stop) / (heatPaletteSize - 1);
        const float to = static_cast<float>(stop + 1) / (heatPaletteSize - 1);
        const ImU32 left = colourAt(from * top), right = colourAt(to * top);
        draw->AddRectFilledMultiColor(ImVec2(origin.x + from * width, origin.y),
                                      ImVec2(origin.x + to * width, origin.y + height), left, right, right, left);
    }
    constexpr int ticks = 5;
    for (int tick = 0; tick < ticks; ++tick) {
        const float fraction = static_cast<float>(tick) / (ticks - 1);
        const float x = origin.x + fraction * width;
        draw->AddLine(ImVec2(x, origin.y + height), ImVec2(x, origin.y + height + 4.0f), IM_COL32(220, 220, 220, 255));
        char label[16];
        // Labels are whole step counts: with a top of 200 they read 0, 50, 100, 150 and 200.
        std::snprintf(label, sizeof label, "%.0f", static_cast<double>(fraction * top));
        const float labelWidth = ImGui::CalcTextSize(label).x;
        // The same clamp as the depth legend, written with min and max.
        const float left = std::min(std::max(x - labelWidth * 0.5f, origin.x), origin.x + width - labelWidth);
        draw->AddText(ImVec2(left, origin.y + height + 4.0f), IM_COL32(220, 220, 220, 255), label);
    }
    // The mean as a mark on the bar.
    const float mean = origin.x + std::min(static_cast<float>(steps.mean) / top, 1.0f) * width;
    // The mark's position was clamped to the right end when the mean exceeds top; the triangle's
    // tip rests on the bar and it widens upward.
    draw->AddTriangleFilled(ImVec2(mean, origin.y + height - 1.0f), ImVec2(mean - 5.0f, origin.y - 6.0f),
                            ImVec2(mean + 5.0f, origin.y - 6.0f), IM_COL32(120, 230, 255, 255));
    ImGui::Dummy(ImVec2(width + 12.0f, height + 4.0f + ImGui::GetTextLineHeight()));
    ImGui::Text("steps a pixel this frame: mean %.1f (the blue mark), at most %d", steps.mean, steps.maximum);
}

// What a heat view shows of this scene.
void heatFacts(const ViewFacts& panel) {
    // A problem replaces the description, and viewFacts skips the heat legend as well.
    if (!panel.heatProblem.empty()) {
        ImGui::TextColored(ImVec4(1.0f, 0.6f, 0.4f, 1.0f), "%s", panel.heatProblem.c_str());
        return;
    }
    // Channel 0 counts the trace; any other channel counts the scene's second loop, when it has
    // one.
    if (panel.heatChannel == 0) {
        ImGui::Text("distance evaluations of each pixel's trace, the %s", sceneName(panel.heatScene));
    } else if (panel.secondLoop != nullptr) {
        ImGui::Text("distance evaluations of %s, the %s", panel.secondLoop, sceneName(panel.heatScene));
    } else {
        ImGui::Text("the %s has no second loop (no shadow, no reflection): nothing to count", sceneName(panel.heatScene));
    }
}

// The facts of the view: what is shown, the value under the pointer, the
// legend, and what the stored image is.
void viewFacts(const ViewFacts& panel) {
    ImGui::Text("%s   %d x %d   (x, y from the bottom left)", bufferViewName(panel.view), panel.width, panel.height);
    // The scale comes from the placement in show(); 1 means the image is shown at its own size,
    // and nothing is added.
    if (panel.scale != 1.0f) {
        ImGui::SameLine();
        ImGui::Text("  shown %.3g times as large", static_cast<double>(panel.scale));
    }
    const bool bytes = panel.view == pictureView;
    const bool heat = panel.heatChannel >= 0;
    if (heat) heatFacts(panel);
    // One lambda, so every comparison below prints its lines the same way for heat views and other
    // views.
    const auto readout = [&](const char* label, const PixelReadout& value) {
        if (heat) {
            heatReadoutLine(label, value, panel.heatChannel, panel.secondLoop);
        } else {
            readoutLine(label, value, bytes);
        }
    };
    // The lines follow the image drawn: stored first when the stored image is shown, the present
    // first in the difference.
    switch (panel.comparison) {
        case Comparison::present:
            readout("here", panel.present);
            break;
        case Comparison::stored:
            ImGui::TextColored(ImVec4(1.0f, 0.8f, 0.3f, 1.0f), "the STORED image, taken at %.3f s (T: the present one)",
                               panel.storedAt);
            readout("stored", panel.stored);
            readout("now", panel.present);
            break;
        case Comparison::difference:
            ImGui::TextColored(ImVec4(1.0f, 0.5f, 0.9f, 1.0f), "difference from %.3f s, x%g: %ld pixels differ",
                               panel.storedAt, static_cast<double>(differenceGain), panel.differingPixels);
            readout("now", panel.present);
            readout("stored", panel.stored);
            break;
    }
    // No legend bar is drawn under the difference.
    if (panel.depth && panel.comparison != Comparison::difference) depthLegendBar(panel.legend);
    if (heat && panel.heatProblem.empty() && panel.comparison != Comparison::difference) {
        heatLegendBar(heatScaleTop(panel.steps), panel.steps);
    }
    if (panel.haveStored) {
        ImGui::Text("stored: %s at %.3f s; K stores again, T flips, X the difference", bufferViewName(panel.storedView),
                    panel.storedAt);
    } else {
        ImGui::TextUnformatted("K stores the image shown, for before and after");
    }
}

}  // namespace

int drawViewInspectorSection(const ViewFacts& panel) {
    // Stays -1 unless a list entry was clicked this frame.
    int chosen = -1;
    if (ImGui::CollapsingHeader("buffer view (B, Shift+B)", ImGuiTreeNodeFlags_DefaultOpen)) {
        ImGui::SetNextItemWidth(200.0f);
        if (ImGui::BeginCombo("shown", bufferViewName(panel.view))) {
            // Lists every view index from 0 to viewCount - 1 by name, marking the one shown.
            for (int view = 0; view < viewCount; ++view) {
                if (ImGui::Selectable(bufferViewName(view), view == panel.view)) chosen = view;
            }
            ImGui::EndCombo();
        }
        viewFacts(panel);
    }
    return chosen;
}

void drawViewPanel(const ViewFacts& panel) {
    // The plain picture needs no panel; in every other case the window is pinned at (8, 8) on each
    // frame.
    if (panel.view == pictureView && panel.comparison == Comparison::present) return;
    ImGui::SetNextWindowPos(ImVec2(8.0f, 8.0f), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.8f);
    ImGui::Begin("Buffer view", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing);
    viewFacts(panel);
    ImGui::End();
}
