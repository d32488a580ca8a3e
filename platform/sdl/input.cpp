// SDL2 backend of input: the window's events, in full for an interactive
// window (fed to the overlay on the way) or as the demo's quit requests, and
// the pointer captured in relative mode.

#include "platform/input.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <cctype>

#include "platform/sdl/window_record.h"

namespace platform {

namespace {

// While the demo window is open, only what it answers enters the queue: a
// quit request, a key press, the window's close. SDL queues every pointer
// motion (and window, focus and text event) on its own, so with one event
// taken per frame anything else would pile up ahead of Escape.
int keepAnsweredEvents(void* /*unused*/, SDL_Event* event) {
    switch (event->type) {
        case SDL_QUIT:
        case SDL_KEYDOWN: return 1;
        case SDL_WINDOWEVENT: return event->window.event == SDL_WINDOWEVENT_CLOSE ? 1 : 0;
        default: return 0;
    }
}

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

// The demo's reading of an event: the window's close, quit, and Escape (or
// the Escape character typed as Ctrl+[) ask to quit; nothing else matters.
InputKind answeredKind(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: return InputKind::quit;
        case SDL_WINDOWEVENT:
            return event.window.event == SDL_WINDOWEVENT_CLOSE ? InputKind::quit : InputKind::other;
        case SDL_KEYDOWN: {
            const SDL_Keysym& key = event.key.keysym;
            const bool escapeCharacter = key.sym == SDLK_LEFTBRACKET && (key.mod & KMOD_CTRL) != 0;
            return key.sym == SDLK_ESCAPE || escapeCharacter ? InputKind::quit : InputKind::other;
        }
        default: return InputKind::other;
    }
}

// The studio's reading of an event: all of it.
InputEvent fullEvent(GLWindow* window, const SDL_Event& event) {
    InputEvent result;
    if (window->overlay) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        const ImGuiIO& io = ImGui::GetIO();
        result.overlayUsedPointer = io.WantCaptureMouse;
        result.overlayUsedKeyboard = io.WantTextInput;
    }
    result.kind = InputKind::other;
    switch (event.type) {
        case SDL_QUIT: result.kind = InputKind::quit; break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                result.kind = InputKind::quit;
            } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                result.kind = InputKind::resized;
                drawableSize(window, result.width, result.height);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            result.kind = event.type == SDL_KEYDOWN ? InputKind::keyDown : InputKind::keyUp;
            const SDL_Keysym& key = event.key.keysym;
            result.key = keyOf(key.sym, result.character);
            result.modifiers.shift = (key.mod & KMOD_SHIFT) != 0;
            result.modifiers.control = (key.mod & KMOD_CTRL) != 0;
            result.modifiers.alt = (key.mod & KMOD_ALT) != 0;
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
            result.dx = event.motion.xrel;
            result.dy = event.motion.yrel;
            break;
        default: break;
    }
    return result;
}

}  // namespace

void keepOnlyAnsweredEvents(bool on) {
    if (on) {
        SDL_SetEventFilter(keepAnsweredEvents, nullptr);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    } else {
        SDL_SetEventFilter(nullptr, nullptr);
    }
}

InputEvent takeEvent(GLWindow* window) {
    SDL_Event event;
    if (SDL_PollEvent(&event) == 0) return InputEvent{};
    if (window != nullptr && window->interactive) return fullEvent(window, event);
    InputEvent result;
    result.kind = answeredKind(event);
    return result;
}

void capturePointer(GLWindow* /*window*/, bool captured) {
    SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
}

}  // namespace platform
