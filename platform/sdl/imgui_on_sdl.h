#pragma once

#include <SDL.h>

// Dear ImGui on an SDL window's OpenGL context: ImGui's own context and its
// SDL and OpenGL 3 backends, started and stopped together. Used by the setup
// dialog and by the studio's overlay.

namespace platform {

// Starts all three with nothing saved between runs. False when a backend
// refuses; then nothing is left started.
bool startImGui(SDL_Window* window, SDL_GLContext context);

// Stops whatever of the three is running; safe after a failed start.
void stopImGui();

}  // namespace platform
