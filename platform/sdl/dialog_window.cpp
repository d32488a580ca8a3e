/*
 * Opens a small borderless OpenGL window for the setup dialog and runs Dear ImGui frames on it.
 * open builds the window, then its context, then ImGui, and on any failure calls close, which
 * undoes whatever exists in reverse order. Each frame is beginFrame (collect input, start an ImGui
 * frame), the caller's widget calls, then endFrame (render and swap). The destructor also calls
 * close, so close must tolerate repeated and partial states.
 */
#include "platform/sdl/dialog_window.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <cstdio>

#include "platform/sdl/imgui_on_sdl.h"

namespace platform {

namespace {

// Only the keys the dialog navigates by are translated; Shift held with Tab gives backTab. For any
// other key it returns false and leaves `out` untouched, so the caller drops it.
bool translateKey(const SDL_KeyboardEvent& key, DialogKey& out) {
    switch (key.keysym.sym) {
        case SDLK_TAB: out = (key.keysym.mod & KMOD_SHIFT) != 0 ? DialogKey::backTab : DialogKey::tab; return true;
        case SDLK_SPACE: out = DialogKey::space; return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: out = DialogKey::enter; return true;
        case SDLK_ESCAPE: out = DialogKey::escape; return true;
        case SDLK_UP: out = DialogKey::up; return true;
        case SDLK_DOWN: out = DialogKey::down; return true;
        case SDLK_LEFT: out = DialogKey::left; return true;
        case SDLK_RIGHT: out = DialogKey::right; return true;
        default: return false;
    }
}

}  // namespace

bool DialogWindow::open(const char* title, int width, int height) {
    // Resetting returns every GL attribute to SDL's defaults, so settings made for another window
    // do not carry into this context.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
    if (window_ == nullptr) {
        std::fprintf(stderr, "kalmerion: cannot open the setup window: %s\n", SDL_GetError());
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    // The window already exists here, so close is needed to destroy it before reporting failure.
    if (context_ == nullptr || SDL_GL_MakeCurrent(window_, context_) != 0) {
        std::fprintf(stderr, "kalmerion: cannot draw the setup window: %s\n", SDL_GetError());
        close();
        return false;
    }
    // A swap interval of 1 ties each swap to the display's refresh where the driver allows it.
    SDL_GL_SetSwapInterval(1);
    // The flag tells close whether ImGui must be stopped; it stays false after a failed start.
    imguiReady_ = startImGui(window_, context_);
    if (!imguiReady_) {
        std::fprintf(stderr, "kalmerion: cannot draw the setup window with OpenGL\n");
        close();
        return false;
    }
    SDL_RaiseWindow(window_);
    return true;
}

void DialogWindow::beginFrame(DialogInput& input) {
    // Reset on every call, so keys and close requests of earlier frames are never reported again.
    input = DialogInput{};
    SDL_Event event;
    // Sleep until something happens (or a short while passes), so that an
    // idle dialog costs no processor time; then take everything queued.
    bool haveEvent = SDL_WaitEventTimeout(&event, 50) != 0;
    while (haveEvent) {
        // Every event reaches ImGui, including keys that are also copied into `input.keys`.
        ImGui_ImplSDL2_ProcessEvent(&event);
        if (event.type == SDL_QUIT) input.closeRequested = true;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) input.closeRequested = true;
        DialogKey key;
        if (event.type == SDL_KEYDOWN && translateKey(event.key, key)) input.keys.push_back(key);
        haveEvent = SDL_PollEvent(&event) != 0;
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void DialogWindow::endFrame() {
    ImGui::Render();
    const ImGuiIO& io = ImGui::GetIO();
    // The viewport is in framebuffer pixels, so the display size is scaled: a 400 by 300 window at
    // scale 2 gives 800 by 600.
    glViewport(0, 0, static_cast<int>(io.DisplaySize.x * io.DisplayFramebufferScale.x),
               static_cast<int>(io.DisplaySize.y * io.DisplayFramebufferScale.y));
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    SDL_GL_SwapWindow(window_);
}

void DialogWindow::close() {
    // Each part is checked before it is released, so close works after a partial open, after an
    // earlier close and from the destructor.
    if (imguiReady_) {
        stopImGui();
        imguiReady_ = false;
    }
    if (context_ != nullptr) {
        // The context is released from being current before it is deleted.
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
    }
    context_ = nullptr;
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    // Let the window system see the window go before the demo window opens.
    SDL_PumpEvents();
    // Events still queued for the destroyed window are dropped, so the next window's reader does
    // not take them as its own.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace platform
