// Win32 backend of the studio's overlay: Dear ImGui on the window's OpenGL
// context through its Win32 and OpenGL 3 backends (the window procedure in
// input.cpp feeds it the window's messages).

#include "platform/overlay.h"

#include <windows.h>

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_win32.h>

#include "platform/win32/imgui_on_win32.h"
#include "platform/win32/window_record.h"

namespace platform {

bool openOverlay(GLWindow* window) {
    if (window == nullptr || window->windowHandle == nullptr) return false;
    if (window->overlay) return true;
    if (!startImGui(window->windowHandle)) return false;
    ImGui::StyleColorsDark();
    window->overlay = true;
    return true;
}

void beginOverlayFrame(GLWindow* window) {
    if (window == nullptr || !window->overlay) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplWin32_NewFrame();
    ImGui::NewFrame();
}

void endOverlayFrame(GLWindow* window) {
    if (window == nullptr || !window->overlay) return;
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void closeOverlay(GLWindow* window) {
    if (window == nullptr || !window->overlay) return;
    stopImGui();
    window->overlay = false;
}

}  // namespace platform
