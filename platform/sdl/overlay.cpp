// SDL2 backend of the studio's overlay: Dear ImGui on the window's OpenGL
// context through its SDL2 and OpenGL 3 backends (input.cpp feeds it the
// window's events).

#include "platform/overlay.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include "platform/sdl/imgui_on_sdl.h"
#include "platform/sdl/window_record.h"

namespace platform {

bool openOverlay(GLWindow* window) {
    if (window == nullptr || window->window == nullptr) return false;
    if (window->overlay) return true;
    if (!startImGui(window->window, window->context)) return false;
    ImGui::StyleColorsDark();
    window->overlay = true;
    return true;
}

void beginOverlayFrame(GLWindow* window) {
    if (window == nullptr || !window->overlay) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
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
