// SDL2 backend of the interactive part of the platform layer: every input
// event as the studio reads it, the drawable size, pointer capture and the
// Dear ImGui overlay.

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <cctype>

#include "platform/platform.h"
#include "platform/sdl/imgui_on_sdl.h"
#include "platform/sdl/sdl_window_access.h"

namespace platform {

namespace {

// Named keys come from the switch. Any other keycode from 33 to 126 is a printable character and
// comes back as Key::character with its lowercase letter: SDLK_a, 97, gives 'a'. Space, 32, is
// caught above. Anything else is Key::other with `character` left at 0.
Key keyOf(SDL_Keycode code, char& character) {
    character = 0;
    switch (code) {
        case SDLK_ESCAPE: return Key::escape;
        case SDLK_SPACE: return Key::space;
        case SDLK_TAB: return Key::tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::enter;
        case SDLK_LEFT: return Key::left;
        case SDLK_RIGHT: return Key::right;
        case SDLK_UP: return Key::up;
        case SDLK_DOWN: return Key::down;
        case SDLK_PAGEUP: return Key::pageUp;
        case SDLK_PAGEDOWN: return Key::pageDown;
        case SDLK_HOME: return Key::home;
        case SDLK_END: return Key::end;
        case SDLK_DELETE: return Key::del;
        case SDLK_F12: return Key::f12;
        default: break;
    }
    if (code > 32 && code < 127) {
        character = static_cast<char>(std::tolower(static_cast<int>(code)));
        return Key::character;
    }
    return Key::other;
}

}  // namespace

// Takes at most one queued event per call. When the queue is empty, the default-constructed event
// comes back before `kind` is set.
InputEvent takeInputEvent(GLWindow* window) {
    InputEvent result;
    SDL_Event event;
    if (SDL_PollEvent(&event) == 0) return result;
    // With the overlay open, ImGui sees each event first. The two flags tell the caller that ImGui
    // wants the pointer or keyboard, so it can leave the event to the overlay.
    if (overlayOpenOf(window)) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        const ImGuiIO& io = ImGui::GetIO();
        result.overlayUsedPointer = io.WantCaptureMouse;
        result.overlayUsedKeyboard = io.WantCaptureKeyboard;
    }
    // Every event type not handled below stays `other`.
    result.kind = InputKind::other;
    switch (event.type) {
        case SDL_QUIT: result.kind = InputKind::quit; break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                result.kind = InputKind::quit;
            } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                result.kind = InputKind::resized;
                // The size reported is the drawable's in pixels, which can differ from the
                // window's size on a scaled display.
                drawableSize(window, result.width, result.height);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            result.kind = event.type == SDL_KEYDOWN ? InputKind::keyDown : InputKind::keyUp;
            const SDL_Keysym& key = event.key.keysym;
            // The key is read from the keycode (`sym`), which follows the keyboard layout, not
            // from the scancode.
            result.key = keyOf(key.sym, result.character);
            result.modifiers.shift = (key.mod & KMOD_SHIFT) != 0;
            result.modifiers.control = (key.mod & KMOD_CTRL) != 0;
            result.modifiers.alt = (key.mod & KMOD_ALT) != 0;
            // Auto-repeated presses are marked, so a caller can ignore held keys.
            result.repeat = event.key.repeat != 0;
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            result.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputKind::buttonDown : InputKind::buttonUp;
            result.button = event.button.button;
            result.x = event.button.x;
            result.y = event.button.y;
            break;
        case SDL_MOUSEMOTION:
            result.kind = InputKind::pointerMotion;
            result.x = event.motion.x;
            result.y = event.motion.y;
            // xrel and yrel still carry movement in relative mode, when capturePointer has hidden
            // the pointer and x and y stop changing.
            result.dx = event.motion.xrel;
            result.dy = event.motion.yrel;
            break;
        default: break;
    }
    return result;
}

void drawableSize(GLWindow* window, int& width, int& height) {
    // Both stay 0 when the window has no SDL window.
    width = height = 0;
    SDL_Window* sdlWindow = sdlWindowOf(window);
    if (sdlWindow != nullptr) SDL_GL_GetDrawableSize(sdlWindow, &width, &height);
}

void capturePointer(GLWindow* /*window*/, bool captured) {
    // SDL's relative mode applies to the whole program, so the window argument is not used.
    SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
}

bool openOverlay(GLWindow* window) {
    SDL_Window* sdlWindow = sdlWindowOf(window);
    // An open overlay is not started twice: the result is true when it is already open and false
    // when there is no SDL window.
    if (sdlWindow == nullptr || overlayOpenOf(window)) return sdlWindow != nullptr;
    if (!startImGui(sdlWindow, sdlContextOf(window))) return false;
    ImGui::StyleColorsDark();
    // The flag is set only after ImGui started, so the frame and close calls below skip a window
    // whose start failed.
    overlayOpenOf(window) = true;
    return true;
}

void beginOverlayFrame(GLWindow* window) {
    // Without an open overlay this does nothing, so callers may call the frame functions
    // unconditionally.
    if (window == nullptr || !overlayOpenOf(window)) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void endOverlayFrame(GLWindow* window) {
    if (window == nullptr || !overlayOpenOf(window)) return;
    ImGui::Render();
    // The draw data is drawn into the current framebuffer on top of what the caller drew, without
    // clearing it; presenting the frame is left to the caller.
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void closeOverlay(GLWindow* window) {
    if (window == nullptr || !overlayOpenOf(window)) return;
    stopImGui();
    // Cleared after stopping, so a later openOverlay starts ImGui afresh.
    overlayOpenOf(window) = false;
}

}  // namespace platform
