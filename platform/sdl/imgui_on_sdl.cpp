/*
 * Starts and stops Dear ImGui together with its SDL2 and OpenGL 3 backends. A failed start is
 * undone by stopImGui, which shuts down each backend only when its user data shows it started.
 */
#include "platform/sdl/imgui_on_sdl.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

namespace platform {

namespace {

// ImGui's OpenGL 3 backend needs GLSL 1.30; the contexts are 3.3 compatibility.
constexpr const char* kGlslVersion = "#version 130";

}  // namespace

bool startImGui(SDL_Window* window, SDL_GLContext context) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // nothing is saved between runs
    if (!ImGui_ImplSDL2_InitForOpenGL(window, context) || !ImGui_ImplOpenGL3_Init(kGlslVersion)) {
        stopImGui();
        return false;
    }
    return true;
}

void stopImGui() {
    if (ImGui::GetCurrentContext() == nullptr) return;
    // A backend sets its user data only once its init succeeded, so a half-started ImGui is
    // stopped without shutting down a backend that never ran.
    if (ImGui::GetIO().BackendRendererUserData != nullptr) ImGui_ImplOpenGL3_Shutdown();
    if (ImGui::GetIO().BackendPlatformUserData != nullptr) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

}  // namespace platform
