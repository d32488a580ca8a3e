// The setup dialog's controls, drawn with Dear ImGui in a small borderless
// window; what a click writes is the application's model's business.

#include "platform/setup_dialog.h"

#include <imgui.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/regular_file.h"
#include "platform/sdl/dialog_window.h"

namespace platform {

namespace {

// Sizes in pixels: the layout of a 150 x 90 unit dialog at two pixels a unit.
constexpr int kDialogWidth = 300;
constexpr int kDialogHeight = 180;
constexpr const char* kFontPath = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// A font file is a few hundred kilobytes; anything far larger is not one.
constexpr size_t kLargestFontBytes = 16u << 20;

// The dialog's typeface, read the checked way (a FIFO or device at the path
// is refused rather than waited on); without it ImGui's built-in font stays.
void loadDialogFont(ImGuiIO& io) {
    std::vector<uint8_t> font;
    if (readRegularFile(kFontPath, font, RegularFileLimit{kLargestFontBytes}) != RegularFileRead::read ||
        font.empty()) {
        return;
    }
    // The atlas keeps the bytes and frees them with ImGui's own allocator.
    void* owned = IM_ALLOC(font.size());
    std::memcpy(owned, font.data(), font.size());
    io.Fonts->AddFontFromMemoryTTF(owned, static_cast<int>(font.size()), 16.0f);
}

void styleDialog() {
    ImGuiIO& io = ImGui::GetIO();
    loadDialogFont(io);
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
void markFocus(const SetupDialogModel& state, SetupControl control) {
    if (state.focusedControl() != control) return;
    const ImVec2 low = ImGui::GetItemRectMin();
    const ImVec2 high = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddRect(ImVec2(low.x - 3.0f, low.y - 3.0f), ImVec2(high.x + 3.0f, high.y + 3.0f),
                                        ImGui::GetColorU32(ImGuiCol_CheckMark));
}

// One frame of widgets; true with the viewer's choice in `result` once a
// button is pressed. A click also moves the keyboard focus to its control.
bool drawDialog(SetupDialogModel& state, SetupResult& result) {
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("setup", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);

    // Left column: Fullscreen above V-Sync.
    ImGui::SetCursorPos(ImVec2(28.0f, 26.0f));
    bool fullscreen = state.fullscreenChecked();
    if (ImGui::Checkbox("Fullscreen", &fullscreen)) {
        state.clickFullscreen(fullscreen);
        state.focusControl(SetupControl::fullscreen);
    }
    markFocus(state, SetupControl::fullscreen);
    ImGui::SetCursorPos(ImVec2(28.0f, 64.0f));
    bool vsync = state.vsyncChecked();
    if (ImGui::Checkbox("V-Sync", &vsync)) {
        state.clickVsync(vsync);
        state.focusControl(SetupControl::vsync);
    }
    markFocus(state, SetupControl::vsync);

    // Right column: the size list under its label.
    ImGui::SetCursorPos(ImVec2(160.0f, 6.0f));
    ImGui::TextUnformatted("Window Size");
    ImGui::SetCursorPos(ImVec2(140.0f, 26.0f));
    ImGui::SetNextItemWidth(140.0f);
    const std::vector<std::string>& labels = state.modeLabels();
    const int selection = state.selectedMode();
    const char* preview = selection >= 0 ? labels[selection].c_str() : "";
    const bool listOpen = ImGui::BeginCombo("##size", preview, ImGuiComboFlags_HeightLarge);
    if (!listOpen) markFocus(state, SetupControl::sizeList);
    if (listOpen) {
        for (int i = 0; i < static_cast<int>(labels.size()); ++i) {
            ImGui::PushID(i);
            if (ImGui::Selectable(labels[i].c_str(), i == selection)) {
                state.selectMode(i);
                state.focusControl(SetupControl::sizeList);
            }
            if (i == selection) ImGui::SetItemDefaultFocus();
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }

    // Bottom row: Start (the default) and Exit.
    bool decided = false;
    ImGui::SetCursorPos(ImVec2(20.0f, 136.0f));
    if (ImGui::Button("Start", ImVec2(120.0f, 32.0f))) {
        result = SetupResult::start;
        decided = true;
    }
    markFocus(state, SetupControl::startButton);
    ImGui::SetCursorPos(ImVec2(160.0f, 136.0f));
    if (ImGui::Button("Exit", ImVec2(120.0f, 32.0f))) {
        result = SetupResult::exit;
        decided = true;
    }
    markFocus(state, SetupControl::exitButton);
    ImGui::End();
    return decided;
}

}  // namespace

SetupResult runSetupDialog(SetupDialogModel& state) {
    DialogWindow dialog;
    if (!dialog.open("", kDialogWidth, kDialogHeight)) return SetupResult::unavailable;
    styleDialog();

    for (;;) {
        DialogInput input;
        dialog.beginFrame(input);
        // While the size list is open, the keys belong to it.
        const bool listOpen = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
        SetupResult result = SetupResult::exit;
        bool decided = false;
        for (DialogKey key : input.keys) {
            if (!decided && !listOpen) decided = state.pressKey(key, result);
        }
        if (!decided && input.closeRequested) decided = true;  // result stays exit
        SetupResult clicked = SetupResult::exit;
        if (drawDialog(state, clicked) && !decided) {
            result = clicked;
            decided = true;
        }
        dialog.endFrame();
        if (decided) return result;
    }
}

}  // namespace platform
