#pragma once

// What the Win32 backend's files share about a window: window.cpp makes and
// closes it, input.cpp answers its messages, and overlay.cpp runs ImGui on
// it when the studio opened it for interactive use.

#include <windows.h>

#include <deque>

#include "platform/input.h"
#include "platform/window.h"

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
    // here, in arrival order, until takeEvent hands it out.
    bool interactive = false;
    std::deque<InputEvent> events;
    bool overlay = false;          // ImGui runs on this window
    bool pointerCaptured = false;  // hidden, confined, and read through raw input
    bool pointerKnown = false;     // `pointerX`/`pointerY` hold a position already
    int pointerX = 0, pointerY = 0;
};

// The window class's procedure (input.cpp): an interactive window's
// messages become events, the demo's window answers close and Escape with a
// quit message.
LRESULT CALLBACK windowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform
