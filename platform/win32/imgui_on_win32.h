#pragma once

#include <windows.h>

// Dear ImGui on a Win32 window's OpenGL context: ImGui's own context and its
// Win32 and OpenGL 3 backends, started and stopped together, as
// platform/sdl/imgui_on_sdl.h does on SDL. Used by the studio's overlay.

namespace platform {

// Starts all three with nothing saved between runs, for the window whose
// OpenGL context is current. False when a backend refuses; then nothing is
// left started.
bool startImGui(HWND window);

// Stops whatever of the three is running; safe after a failed start.
void stopImGui();

// Hands a window message to ImGui's Win32 backend (pointer, buttons, wheel,
// keys, characters, focus, the cursor's shape). Nonzero when the backend
// answered the message itself (it set the cursor).
LRESULT imguiWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Whether ImGui wants the pointer now (one of its windows is under the
// pointer or being dragged), and whether one of its text fields is being
// typed into.
bool imguiWantsPointer();
bool imguiTypingIntoField();

}  // namespace platform
