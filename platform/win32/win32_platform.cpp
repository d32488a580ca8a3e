// Win32 backend of the platform layer: clock, message box, display modes,
// the message queue and GL entry-point lookup. The window and its context
// are in gl_window.cpp, the setup dialog in setup_dialog.cpp, playback in
// wave_out_playback.cpp.

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/win32/proc_address.h"

namespace platform {

// Nothing to start: the window class is registered with each window, and
// every call below works without preparation.
bool initialize() { return true; }

// A Windows session always has its desktop.
bool displayAvailable() { return true; }

void shutdown() {}

// The multimedia clock at its default resolution: no timer-period change.
uint32_t milliseconds() { return timeGetTime(); }

void showErrorMessage(const char* caption, const char* text) {
    const size_t length = std::strlen(text);
    std::fprintf(stderr, "%s: %s%s", caption, text, (length > 0 && text[length - 1] == '\n') ? "" : "\n");
    std::fflush(stderr);
    MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONEXCLAMATION);
}

std::vector<DisplayMode> displayModes() {
    std::vector<DisplayMode> modes;
    DEVMODEA mode;
    std::memset(&mode, 0, sizeof mode);
    mode.dmSize = sizeof mode;
    for (DWORD index = 0; EnumDisplaySettingsA(nullptr, index, &mode); ++index) {
        // 32 bits per pixel are the four-byte true-colour modes; 24-bit
        // modes are three bytes and are never offered.
        modes.push_back({static_cast<int>(mode.dmPelsWidth), static_cast<int>(mode.dmPelsHeight),
                         static_cast<int>(mode.dmBitsPerPel / 8)});
    }
    return modes;
}

bool desktopSize(int& width, int& height) {
    width = GetSystemMetrics(SM_CXSCREEN);
    height = GetSystemMetrics(SM_CYSCREEN);
    return width > 0 && height > 0;
}

void* glProcAddress(const char* name) {
    // wglGetProcAddress answers only for functions beyond OpenGL 1.1; the
    // 1.1 functions are exported by opengl32.dll itself.
    void* address = usableProcAddress(reinterpret_cast<void*>(wglGetProcAddress(name)));
    if (address == nullptr) {
        HMODULE library = GetModuleHandleA("opengl32.dll");
        address = library != nullptr ? reinterpret_cast<void*>(GetProcAddress(library, name)) : nullptr;
    }
    return address;
}

WindowEvent takeEvent() {
    // One message per call, over all windows and kinds; the window procedure
    // turns close and Escape into a quit message.
    MSG message;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return WindowEvent::none;
    if (message.message == WM_QUIT) return WindowEvent::quitRequest;
    TranslateMessage(&message);
    DispatchMessageA(&message);
    return WindowEvent::other;
}

}  // namespace platform
