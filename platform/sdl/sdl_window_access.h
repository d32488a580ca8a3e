#pragma once

// What the SDL backend's files share about a window: sdl_platform.cpp owns
// the record, sdl_interactive.cpp reads it.

struct SDL_Window;

namespace platform {

struct GLWindow;

SDL_Window* sdlWindowOf(GLWindow* window);  // null for null or an off-screen context
void* sdlContextOf(GLWindow* window);       // the SDL_GLContext
bool& overlayOpenOf(GLWindow* window);      // whether ImGui runs on it

}  // namespace platform
