#include "platform/win32/imgui_on_win32.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_win32.h>

// The backend leaves its message handler's declaration to the program, so
// that its header need not include windows.h.
extern IMGUI_IMPL_API LRESULT ImGui_ImplWin32_WndProcHandler(HWND window, UINT message, WPARAM wParam,
                                                             LPARAM lParam);

namespace platform {

namespace {

// ImGui's OpenGL 3 backend needs GLSL 1.30; the contexts are 3.3 compatibility.
constexpr const char* kGlslVersion = "#version 130";

}  // namespace

bool startImGui(HWND window) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // nothing is saved between runs
    if (!ImGui_ImplWin32_Init(window) || !ImGui_ImplOpenGL3_Init(kGlslVersion)) {
        stopImGui();
        return false;
    }
    return true;
}

void stopImGui() {
    if (ImGui::GetCurrentContext() == nullptr) return;
    if (ImGui::GetIO().BackendRendererUserData != nullptr) ImGui_ImplOpenGL3_Shutdown();
    if (ImGui::GetIO().BackendPlatformUserData != nullptr) ImGui_ImplWin32_Shutdown();
    ImGui::DestroyContext();
}

LRESULT imguiWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (ImGui::GetCurrentContext() == nullptr) return 0;
    return ImGui_ImplWin32_WndProcHandler(window, message, wParam, lParam);
}

bool imguiWantsPointer() { return ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().WantCaptureMouse; }
bool imguiTypingIntoField() { return ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().WantTextInput; }

}  // namespace platform
