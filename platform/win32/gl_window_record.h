#pragma once

// What the Win32 backend's files share about a window: gl_window.cpp makes
// and closes it, win32_interactive.cpp answers its messages and runs the
// overlay on it when the studio opened it for interactive use.

#include <windows.h>

#include <deque>

#include "platform/platform.h"

namespace platform {

struct GLWindow {
    HDC deviceContext = nullptr;
    bool fullscreen = false;
    HWND windowHandle = nullptr;
    HGLRC glContext = nullptr;
    RECT windowRect{};
    DEVMODEA displayMode{};
    DWORD windowExStyle = 0;
    DWORD windowStyle = 0;
    PIXELFORMATDESCRIPTOR pixelFormatDescriptor{};
    int pixelFormat = 0;

    // Interactive use (the studio): every input message becomes an event
    // here, in arrival order, until takeInputEvent hands it out.
    bool interactive = false;
    std::deque<InputEvent> events;
    bool overlay = false;          // ImGui runs on this window
    bool pointerCaptured = false;  // hidden, confined, and read through raw input
    bool pointerKnown = false;     // `pointerX`/`pointerY` hold a position already
    int pointerX = 0, pointerY = 0;
};

// The window procedure's part for an interactive window: turns the message
// into events (and feeds the overlay). True when the message is answered,
// with the result in `result`; otherwise the default handling follows.
bool interactiveMessage(GLWindow* window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// Releases what interactive use holds (the overlay, a captured pointer)
// before the window goes.
void endInteractiveUse(GLWindow* window);

}  // namespace platform
