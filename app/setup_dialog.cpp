#include "app/setup_dialog.h"

#include <imgui.h>

#include <cstdio>

#include "app/demo_window.h"
#include "app/screen_size.h"

void SetupDialog::open(const std::vector<platform::DisplayMode>& platformModes) {
    modes = buildDisplayModeList(platformModes);
    labels.clear();
    for (const ModeSize& mode : modes) {
        char text[500];
        std::snprintf(text, sizeof text, "%d * %d", mode.width, mode.height);
        labels.emplace_back(text);
    }
    // The default selection is only shown; the size stays as it was until the
    // viewer picks an entry.
    selection = defaultModeSelection(modes);
    fullscreenTicked = false;
    window_.fullscreen = false;
    vsyncTicked = true;
    focus = SetupControl::vsync;
}

void SetupDialog::selectMode(int index) {
    if (index < 0 || index >= static_cast<int>(modes.size())) return;
    selection = index;
    screenWidth = static_cast<int16_t>(modes[index].width);
    screenHeight = static_cast<int16_t>(modes[index].height);
}

void SetupDialog::clickFullscreen(bool ticked) {
    fullscreenTicked = ticked;
    window_.fullscreen = ticked;
}

void SetupDialog::clickVsync(bool ticked) {
    vsyncTicked = ticked;
    window_.vsync = ticked;
}

namespace {

constexpr SetupControl kTemplateOrder[] = {SetupControl::vsync, SetupControl::sizeList, SetupControl::fullscreen,
                                           SetupControl::exitButton, SetupControl::startButton};
constexpr int kControls = 5;

bool isTabStop(SetupControl control) { return control != SetupControl::sizeList; }

int groupOf(SetupControl control) {
    return control == SetupControl::exitButton || control == SetupControl::startButton ? 1 : 0;
}

// The next control (step +1) or the previous one (step -1) in template order
// that passes `accept`, wrapping around; the control itself when none does.
template <typename Accept>
SetupControl stepFocus(SetupControl from, int step, Accept accept) {
    const int start = static_cast<int>(from);
    for (int i = 1; i <= kControls; ++i) {
        const SetupControl candidate = kTemplateOrder[((start + step * i) % kControls + kControls) % kControls];
        if (accept(candidate)) return candidate;
    }
    return from;
}

}  // namespace

int SetupDialog::pressKey(platform::DialogKey key) {
    using platform::DialogKey;
    const bool forward = key == DialogKey::down || key == DialogKey::right;
    switch (key) {
        case DialogKey::tab: focus = stepFocus(focus, 1, isTabStop); return 0;
        case DialogKey::backTab: focus = stepFocus(focus, -1, isTabStop); return 0;
        case DialogKey::up:
        case DialogKey::down:
        case DialogKey::left:
        case DialogKey::right:
            if (focus == SetupControl::sizeList) {
                // A closed drop-down list keeps the arrows: they choose the
                // neighbouring size. At either end they choose the entry
                // shown, so that a list of one size can be chosen too.
                const int last = static_cast<int>(modes.size()) - 1;
                int next = selection + (forward ? 1 : -1);
                next = next < 0 ? 0 : (next > last ? last : next);
                if (last >= 0) selectMode(next);
            } else {
                const int group = groupOf(focus);
                focus = stepFocus(focus, forward ? 1 : -1, [group](SetupControl c) { return groupOf(c) == group; });
            }
            return 0;
        case DialogKey::space:
            if (focus == SetupControl::vsync) clickVsync(!vsyncTicked);
            if (focus == SetupControl::fullscreen) clickFullscreen(!fullscreenTicked);
            if (focus == SetupControl::exitButton) return setupExit;
            if (focus == SetupControl::startButton) return setupStart;
            return 0;
        case DialogKey::enter: return focus == SetupControl::exitButton ? setupExit : setupStart;
        case DialogKey::escape: return setupExit;
    }
    return 0;
}

namespace {

// Sizes in pixels: the layout of a 150 x 90 unit dialog at two pixels a unit.
constexpr int kDialogWidth = 300;
constexpr int kDialogHeight = 180;
constexpr const char* kFontPath = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

void styleDialog() {
    ImGuiIO& io = ImGui::GetIO();
    if (FILE* font = std::fopen(kFontPath, "rb")) {
        std::fclose(font);
        io.Fonts->AddFontFromFileTTF(kFontPath, 16.0f);
    }
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0.0f;
    style.WindowBorderSize = 1.0f;
    style.FrameRounding = 2.0f;
    style.FramePadding = ImVec2(6.0f, 4.0f);
    ImVec4* colours = style.Colors;
    colours[ImGuiCol_WindowBg] = ImVec4(0.06f, 0.06f, 0.07f, 1.0f);
    colours[ImGuiCol_Border] = ImVec4(0.35f, 0.35f, 0.38f, 1.0f);
    colours[ImGuiCol_FrameBg] = ImVec4(0.16f, 0.16f, 0.18f, 1.0f);
    colours[ImGuiCol_FrameBgHovered] = ImVec4(0.24f, 0.24f, 0.27f, 1.0f);
    colours[ImGuiCol_Button] = ImVec4(0.20f, 0.20f, 0.23f, 1.0f);
    colours[ImGuiCol_ButtonHovered] = ImVec4(0.80f, 0.45f, 0.15f, 1.0f);
    colours[ImGuiCol_ButtonActive] = ImVec4(0.95f, 0.55f, 0.20f, 1.0f);
    colours[ImGuiCol_CheckMark] = ImVec4(0.95f, 0.60f, 0.25f, 1.0f);
    colours[ImGuiCol_Header] = ImVec4(0.80f, 0.45f, 0.15f, 0.6f);
    colours[ImGuiCol_HeaderHovered] = ImVec4(0.80f, 0.45f, 0.15f, 0.8f);
}

// The keyboard focus: a thin frame around the last widget when it has it.
void markFocus(const SetupDialog& state, SetupControl control) {
    if (state.focus != control) return;
    const ImVec2 low = ImGui::GetItemRectMin();
    const ImVec2 high = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddRect(ImVec2(low.x - 3.0f, low.y - 3.0f), ImVec2(high.x + 3.0f, high.y + 3.0f),
                                        ImGui::GetColorU32(ImGuiCol_CheckMark));
}

// One frame of widgets; returns setupStart or setupExit once a button is
// pressed, else 0.
int drawDialog(SetupDialog& state) {
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("setup", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);

    // Left column: Fullscreen above V-Sync.
    ImGui::SetCursorPos(ImVec2(28.0f, 26.0f));
    bool fullscreen = state.fullscreenTicked;
    if (ImGui::Checkbox("Fullscreen", &fullscreen)) {
        state.clickFullscreen(fullscreen);
        state.focus = SetupControl::fullscreen;
    }
    markFocus(state, SetupControl::fullscreen);
    ImGui::SetCursorPos(ImVec2(28.0f, 64.0f));
    bool vsync = state.vsyncTicked;
    if (ImGui::Checkbox("V-Sync", &vsync)) {
        state.clickVsync(vsync);
        state.focus = SetupControl::vsync;
    }
    markFocus(state, SetupControl::vsync);

    // Right column: the size list under its label.
    ImGui::SetCursorPos(ImVec2(160.0f, 6.0f));
    ImGui::TextUnformatted("Window Size");
    ImGui::SetCursorPos(ImVec2(140.0f, 26.0f));
    ImGui::SetNextItemWidth(140.0f);
    const char* preview = state.selection >= 0 ? state.labels[state.selection].c_str() : "";
    const bool listOpen = ImGui::BeginCombo("##size", preview, ImGuiComboFlags_HeightLarge);
    if (!listOpen) markFocus(state, SetupControl::sizeList);
    if (listOpen) {
        for (int i = 0; i < static_cast<int>(state.labels.size()); ++i) {
            ImGui::PushID(i);
            if (ImGui::Selectable(state.labels[i].c_str(), i == state.selection)) {
                state.selectMode(i);
                state.focus = SetupControl::sizeList;
            }
            if (i == state.selection) ImGui::SetItemDefaultFocus();
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }

    // Bottom row: Start (the default) and Exit.
    int result = 0;
    ImGui::SetCursorPos(ImVec2(20.0f, 136.0f));
    if (ImGui::Button("Start", ImVec2(120.0f, 32.0f))) result = setupStart;
    markFocus(state, SetupControl::startButton);
    ImGui::SetCursorPos(ImVec2(160.0f, 136.0f));
    if (ImGui::Button("Exit", ImVec2(120.0f, 32.0f))) result = setupExit;
    markFocus(state, SetupControl::exitButton);
    ImGui::End();
    return result;
}

}  // namespace

int runSetupDialog(DemoWindow& window) {
    platform::DialogWindow dialog;
    if (!dialog.open("", kDialogWidth, kDialogHeight)) return 0;
    styleDialog();

    SetupDialog state(window);
    state.open(platform::displayModes());

    for (;;) {
        platform::DialogInput input;
        dialog.beginFrame(input);
        // While the size list is open, the keys belong to it.
        const bool listOpen = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
        int result = 0;
        for (platform::DialogKey key : input.keys) {
            if (result == 0 && !listOpen) result = state.pressKey(key);
        }
        if (result == 0 && input.closeRequested) result = setupExit;
        const int clicked = drawDialog(state);
        if (result == 0) result = clicked;
        dialog.endFrame();
        if (result != 0) return result;
    }
}
