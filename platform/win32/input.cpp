// Win32 backend of input: the window procedure, which turns every key,
// button, motion, wheel and size message of the studio's window into an
// event (feeding the overlay on the way) and answers the demo's window's
// close and Escape with a quit message; the message queue; the pointer
// captured through raw input for mouse look.

#include "platform/input.h"

#include <windows.h>

#include <cctype>

#include "platform/win32/imgui_on_win32.h"
#include "platform/win32/window_record.h"

namespace platform {

namespace {

// The HID usage of a mouse, for raw input.
constexpr USHORT kGenericDesktopPage = 0x01;
constexpr USHORT kMouseUsage = 0x02;

Key keyOf(WPARAM virtualKey, char& character) {
    character = 0;
    switch (virtualKey) {
        case VK_ESCAPE: return Key::escape;
        case VK_SPACE: return Key::space;
        case VK_TAB: return Key::tab;
        case VK_RETURN: return Key::enter;
        case VK_LEFT: return Key::left;
        case VK_RIGHT: return Key::right;
        case VK_UP: return Key::up;
        case VK_DOWN: return Key::down;
        case VK_PRIOR: return Key::pageUp;
        case VK_NEXT: return Key::pageDown;
        case VK_HOME: return Key::home;
        case VK_END: return Key::end;
        case VK_DELETE: return Key::del;
        case VK_F12: return Key::f12;
        default: break;
    }
    // The key's own character on the keyboard's layout, unshifted (the top
    // bit marks a dead key, which has none of its own).
    const UINT mapped = MapVirtualKeyA(static_cast<UINT>(virtualKey), MAPVK_VK_TO_CHAR);
    if ((mapped & 0x80000000u) == 0 && mapped > 32 && mapped < 127) {
        character = static_cast<char>(std::tolower(static_cast<int>(mapped)));
        return Key::character;
    }
    return Key::other;
}

KeyModifiers currentModifiers() {
    KeyModifiers modifiers;
    modifiers.shift = GetKeyState(VK_SHIFT) < 0;
    modifiers.control = GetKeyState(VK_CONTROL) < 0;
    modifiers.alt = GetKeyState(VK_MENU) < 0;
    return modifiers;
}

// A position in the message's lParam: signed, since a pointer held down and
// dragged out of the window reports negative coordinates.
int lowSigned(LPARAM lParam) { return static_cast<short>(LOWORD(lParam)); }
int highSigned(LPARAM lParam) { return static_cast<short>(HIWORD(lParam)); }

// Confines the pointer to the client area, in screen coordinates.
void confinePointer(HWND handle) {
    RECT client;
    GetClientRect(handle, &client);
    POINT corners[2] = {{client.left, client.top}, {client.right, client.bottom}};
    MapWindowPoints(handle, nullptr, corners, 2);
    const RECT screen{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    ClipCursor(&screen);
}

bool registerRawMouse(HWND target, bool remove) {
    RAWINPUTDEVICE device{};
    device.usUsagePage = kGenericDesktopPage;
    device.usUsage = kMouseUsage;
    device.dwFlags = remove ? RIDEV_REMOVE : 0;
    device.hwndTarget = remove ? nullptr : target;
    return RegisterRawInputDevices(&device, 1, sizeof device) != FALSE;
}

// The relative motion a raw-input message carries, when it is a mouse's.
bool rawMotion(LPARAM lParam, int& dx, int& dy) {
    RAWINPUT input;
    UINT size = sizeof input;
    if (GetRawInputData(reinterpret_cast<HRAWINPUT>(lParam), RID_INPUT, &input, &size, sizeof(RAWINPUTHEADER)) ==
        static_cast<UINT>(-1)) {
        return false;
    }
    if (input.header.dwType != RIM_TYPEMOUSE || (input.data.mouse.usFlags & MOUSE_MOVE_ABSOLUTE) != 0) return false;
    dx = static_cast<int>(input.data.mouse.lLastX);
    dy = static_cast<int>(input.data.mouse.lLastY);
    return dx != 0 || dy != 0;
}

// The window procedure's part for an interactive window: turns the message
// into events (and feeds the overlay). True when the message is answered,
// with the result in `result`; otherwise the default handling follows.
bool interactiveMessage(GLWindow* window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = 0;
    const HWND handle = window->windowHandle;
    InputEvent event;
    bool answered = false;
    if (window->overlay && imguiWindowMessage(handle, message, wParam, lParam) != 0) {
        result = TRUE;  // the overlay set the cursor's shape
        answered = true;
    }
    switch (message) {
        case WM_CLOSE:
            // Closing is the program's to do: it hears a quit and closes.
            event.kind = InputKind::quit;
            answered = true;
            break;
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED) {
                event.kind = InputKind::resized;
                event.width = LOWORD(lParam);
                event.height = HIWORD(lParam);
                if (window->pointerCaptured) confinePointer(handle);
            }
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP:
            event.kind = (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) ? InputKind::keyDown : InputKind::keyUp;
            event.key = keyOf(wParam, event.character);
            event.modifiers = currentModifiers();
            event.repeat = event.kind == InputKind::keyDown && (lParam & (1 << 30)) != 0;
            // Alt with a key goes on to the default handling as well, so
            // that Alt+F4 closes the window as everywhere else.
            answered = message == WM_KEYDOWN || message == WM_KEYUP;
            break;
        case WM_LBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_MBUTTONUP:
        case WM_RBUTTONUP: {
            const bool down = message == WM_LBUTTONDOWN || message == WM_MBUTTONDOWN || message == WM_RBUTTONDOWN;
            event.kind = down ? InputKind::buttonDown : InputKind::buttonUp;
            event.button = (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP)   ? 1
                           : (message == WM_MBUTTONDOWN || message == WM_MBUTTONUP) ? 2
                                                                                    : 3;
            event.x = lowSigned(lParam);
            event.y = highSigned(lParam);
            // A drag that leaves the window still reports to it, as on SDL.
            if (down) {
                SetCapture(handle);
            } else if ((wParam & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON)) == 0) {
                ReleaseCapture();
            }
            answered = true;
            break;
        }
        case WM_MOUSEMOVE:
            // While captured, the motion comes from raw input: the pointer
            // itself stands at the edge of its confinement.
            if (window->pointerCaptured) break;
            event.kind = InputKind::pointerMotion;
            event.x = lowSigned(lParam);
            event.y = highSigned(lParam);
            if (window->pointerKnown) {
                event.dx = event.x - window->pointerX;
                event.dy = event.y - window->pointerY;
            }
            window->pointerKnown = true;
            window->pointerX = event.x;
            window->pointerY = event.y;
            answered = true;
            break;
        case WM_INPUT:
            if (window->pointerCaptured && rawMotion(lParam, event.dx, event.dy)) {
                event.kind = InputKind::pointerMotion;
                event.x = window->pointerX;
                event.y = window->pointerY;
            }
            break;  // the default handling releases the message's data
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
            // The overlay reads the wheel (the strip's zoom and scroll).
            event.kind = InputKind::other;
            answered = true;
            break;
        case WM_ACTIVATE:
            // Windows lets the pointer go whenever another window is
            // activated: confine it again on the way back.
            if (LOWORD(wParam) != WA_INACTIVE && window->pointerCaptured) confinePointer(handle);
            break;
        case WM_SYSCOMMAND:
            if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) {
                answered = true;
                result = 0;
            }
            break;
        default: break;
    }
    if (event.kind != InputKind::none) {
        event.overlayUsedPointer = window->overlay && imguiWantsPointer();
        event.overlayUsedKeyboard = window->overlay && imguiTypingIntoField();
        window->events.push_back(event);
    }
    return answered;
}

// The demo's window answers only the few messages below; the rest take the
// default handling.
bool demoMessage(UINT message, WPARAM wParam) {
    switch (message) {
        case WM_SYSCOMMAND:
            // A demo is watched, not operated: no screen saver, no monitor
            // power-off while it runs.
            return wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER;
        case WM_CLOSE:
            PostQuitMessage(0);  // the window goes with closeGLWindow, not here
            return true;
        case WM_KEYDOWN:
        case WM_CHAR:
            if (wParam == VK_ESCAPE) {  // the key and the Escape character (27) alike
                PostQuitMessage(0);
                return true;
            }
            return false;
        default: return false;
    }
}

// The demo's reading of the queue: one message per call, over all windows
// and kinds; the window procedure has turned close and Escape into a quit
// message.
InputEvent answeredEvent() {
    InputEvent result;
    MSG message;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return result;
    if (message.message == WM_QUIT) {
        result.kind = InputKind::quit;
        return result;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
    result.kind = InputKind::other;
    return result;
}

}  // namespace

LRESULT CALLBACK windowMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    // The record is set once the window is made; the messages of the
    // creation itself (no input among them) take the demo's path.
    auto* window = reinterpret_cast<GLWindow*>(GetWindowLongPtrA(handle, GWLP_USERDATA));
    if (window != nullptr && window->interactive) {
        LRESULT result = 0;
        if (interactiveMessage(window, message, wParam, lParam, result)) return result;
    } else if (demoMessage(message, wParam)) {
        return 0;
    }
    return DefWindowProcA(handle, message, wParam, lParam);
}

InputEvent takeEvent(GLWindow* window) {
    if (window == nullptr || !window->interactive) return answeredEvent();
    InputEvent result;
    // Messages are dispatched until one of them made an event (most do
    // not: painting, timers, the non-client area), or none is left.
    MSG message;
    while (window->events.empty() && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            result.kind = InputKind::quit;
            return result;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (window->events.empty()) return result;
    result = window->events.front();
    window->events.pop_front();
    return result;
}

void capturePointer(GLWindow* window, bool captured) {
    if (window == nullptr || window->windowHandle == nullptr || window->pointerCaptured == captured) return;
    if (captured) {
        if (!registerRawMouse(window->windowHandle, false)) return;  // then mouse look has no motion to read
        ShowCursor(FALSE);
        confinePointer(window->windowHandle);
    } else {
        registerRawMouse(nullptr, true);
        ClipCursor(nullptr);
        ShowCursor(TRUE);
        window->pointerKnown = false;  // the next motion starts from wherever it is then
    }
    window->pointerCaptured = captured;
}

}  // namespace platform
