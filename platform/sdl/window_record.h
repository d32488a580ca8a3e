#pragma once

// What the SDL backend's files share about a window: window.cpp makes and
// closes it, input.cpp takes its events, overlay.cpp runs ImGui on it.

#include <SDL.h>

#include "platform/window.h"

namespace platform {

struct EglOffscreen;

struct GLWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool fullscreen = false;
    bool interactive = false;    // opened with interactiveInput: every event in full
    bool filtersEvents = false;  // the events the demo never answers are dropped while it is open
    EglOffscreen* offscreen = nullptr;  // set instead of window and context for a context without a window
    bool overlay = false;               // ImGui runs on this window (interactive use)
};

// Keeps only the events the demo answers out of SDL's queue (and empties it
// of the rest), or lets every event in again. Set while a visible window
// without interactive input is open.
void keepOnlyAnsweredEvents(bool on);

}  // namespace platform
