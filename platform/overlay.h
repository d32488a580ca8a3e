#pragma once

// The studio's Dear ImGui overlay over the picture. The backend hosts
// ImGui's platform and renderer halves (SDL2 and OpenGL 3 on Linux, Win32
// and OpenGL 3 on Windows); callers only issue ImGui widget calls between
// beginOverlayFrame and endOverlayFrame. Meant for a window opened with
// interactiveInput: takeEvent feeds the overlay its input and says which
// events it used.

#include "platform/window.h"

namespace platform {

// Starts ImGui for the window. False when its backends cannot start.
bool openOverlay(GLWindow* window);
// Starts an overlay frame covering the window.
void beginOverlayFrame(GLWindow* window);
// Renders the frame's overlay into the current draw framebuffer.
void endOverlayFrame(GLWindow* window);
// Stops ImGui; closeGLWindow does it as well. Accepts a window without one.
void closeOverlay(GLWindow* window);

}  // namespace platform
