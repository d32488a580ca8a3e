// Win32 backend of the window system: clock, message box, display modes,
// the window (class "OGL_CLASS", a bootstrap context to reach the WGL
// extensions, the display-mode change for fullscreen, an OpenGL 3.3
// compatibility context on the real window) and GL entry-point lookup. Its
// messages are answered in input.cpp.

#include "platform/window.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "platform/input.h"
#include "platform/overlay.h"
#include "platform/win32/proc_address.h"
#include "platform/win32/window_record.h"

namespace {

constexpr const char* kClassName = "OGL_CLASS";

// WGL_ARB_pixel_format, WGL_ARB_create_context(_profile).
constexpr int kSupportOpenGL = 0x2010;
constexpr int kDrawToWindow = 0x2001;
constexpr int kAcceleration = 0x2003;
constexpr int kFullAcceleration = 0x2027;
constexpr int kColorBits = 0x2014;
constexpr int kAlphaBits = 0x201B;
constexpr int kDepthBits = 0x2022;
constexpr int kStencilBits = 0x2023;
constexpr int kDoubleBuffer = 0x2011;
constexpr int kSampleBuffers = 0x2041;
constexpr int kSamples = 0x2042;
constexpr int kContextMajorVersion = 0x2091;
constexpr int kContextMinorVersion = 0x2092;
constexpr int kContextFlags = 0x2094;
constexpr int kContextDebugBit = 0x0001;
constexpr int kContextProfileMask = 0x9126;
constexpr int kCompatibilityProfileBit = 0x0002;

constexpr DWORD kWindowedStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;  // 0x90CA0000
constexpr DWORD kFullscreenStyle = WS_POPUP | WS_VISIBLE;                                        // 0x90000000
constexpr UINT kClassStyle = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;                                 // 0x23
// The studio's window: a frame to drag to any size, and the maximise box.
constexpr DWORD kResizableStyle = kWindowedStyle | WS_THICKFRAME | WS_MAXIMIZEBOX;

using ChoosePixelFormatARB = BOOL(WINAPI*)(HDC, const int*, const FLOAT*, UINT, int*, UINT*);
using CreateContextAttribsARB = HGLRC(WINAPI*)(HDC, HGLRC, const int*);
using SwapIntervalEXT = BOOL(WINAPI*)(int);

// An extension entry point of the current context, typed; null when the
// driver has none (whatever it answered), so that a missing one is skipped
// rather than called. Through void* so that the cast from PROC says what it
// means.
template <typename Function>
Function wglFunction(const char* name) {
    return reinterpret_cast<Function>(platform::usableProcAddress(reinterpret_cast<void*>(wglGetProcAddress(name))));
}

PIXELFORMATDESCRIPTOR classicPixelFormat() {
    PIXELFORMATDESCRIPTOR pfd;
    std::memset(&pfd, 0, sizeof pfd);
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 24;
    pfd.cDepthBits = 16;
    pfd.iLayerType = PFD_MAIN_PLANE;
    return pfd;
}

struct WglExtensions {
    ChoosePixelFormatARB choosePixelFormat = nullptr;
    CreateContextAttribsARB createContextAttribs = nullptr;
};

// The extension entry points exist only with a context current: make a
// throw-away window and classic context, look them up, release it all.
WglExtensions loadWglExtensions(const PIXELFORMATDESCRIPTOR& pfd) {
    WglExtensions extensions;
    HWND window = CreateWindowExA(0, kClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                  nullptr);
    if (window == nullptr) return extensions;
    HDC deviceContext = GetDC(window);
    SetPixelFormat(deviceContext, 1, &pfd);
    HGLRC context = wglCreateContext(deviceContext);
    if (context != nullptr && wglMakeCurrent(deviceContext, context)) {
        extensions.createContextAttribs = wglFunction<CreateContextAttribsARB>("wglCreateContextAttribsARB");
        extensions.choosePixelFormat = wglFunction<ChoosePixelFormatARB>("wglChoosePixelFormatARB");
    }
    wglMakeCurrent(nullptr, nullptr);
    if (context != nullptr) wglDeleteContext(context);
    ReleaseDC(window, deviceContext);
    DestroyWindow(window);
    return extensions;
}

}  // namespace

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

GLWindow* openGLWindow(const GLWindowSettings& settings) {
    auto* result = new GLWindow;
    result->pixelFormatDescriptor = classicPixelFormat();

    WNDCLASSA windowClass;
    std::memset(&windowClass, 0, sizeof windowClass);
    windowClass.style = kClassStyle;
    windowClass.lpfnWndProc = platform::windowMessage;
    windowClass.lpszClassName = kClassName;
    // A second window of the class (a tool holding two) shares the registration.
    if (RegisterClassA(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        std::fprintf(stderr, "kalmerion: cannot register the window class (error %lu)\n", GetLastError());
        delete result;
        return nullptr;
    }

    const WglExtensions wgl = loadWglExtensions(result->pixelFormatDescriptor);

    result->windowExStyle = 0;
    result->windowStyle = kWindowedStyle;
    if (settings.fullscreen) {
        result->fullscreen = true;
        DEVMODEA& mode = result->displayMode;
        std::memset(&mode, 0, sizeof mode);
        mode.dmSize = sizeof mode;
        mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
        mode.dmBitsPerPel = 32;
        mode.dmPelsWidth = static_cast<DWORD>(settings.width);
        mode.dmPelsHeight = static_cast<DWORD>(settings.height);
        const LONG changed = ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN);
        if (changed != DISP_CHANGE_SUCCESSFUL) {
            std::fprintf(stderr, "kalmerion: the display refused %d x %d at 32 bits (result %ld)\n", settings.width,
                         settings.height, changed);
            closeGLWindow(result);
            return nullptr;
        }
        result->windowExStyle = WS_EX_APPWINDOW;
        result->windowStyle = kFullscreenStyle;
        ShowCursor(FALSE);
    }
    if (settings.resizable && !settings.fullscreen) result->windowStyle = kResizableStyle;
    if (settings.hidden || settings.offscreenOnly) result->windowStyle &= ~static_cast<DWORD>(WS_VISIBLE);

    // The client area is width x height; the outer rectangle is centred on
    // the primary screen as it is now (after any mode change). Floor of half,
    // so a window larger than the screen gets a negative position.
    result->windowRect = RECT{0, 0, settings.width, settings.height};
    AdjustWindowRect(&result->windowRect, result->windowStyle, FALSE);
    const RECT& rect = result->windowRect;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - rect.right + rect.left) >> 1;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - rect.bottom + rect.top) >> 1;
    result->windowHandle =
        CreateWindowExA(result->windowExStyle, kClassName, settings.title, result->windowStyle, x, y,
                        rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
    if (result->windowHandle == nullptr) {
        std::fprintf(stderr, "kalmerion: cannot create the window (error %lu)\n", GetLastError());
        closeGLWindow(result);
        return nullptr;
    }
    result->deviceContext = GetDC(result->windowHandle);
    // From here on the window procedure finds the record; the messages of
    // the creation itself (no input among them) took the demo's path.
    result->interactive = settings.interactiveInput;
    SetWindowLongPtrA(result->windowHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(result));

    // Without the extensions there is no 3.3 context to be had: a clean
    // failure rather than a call through a null pointer.
    if (wgl.choosePixelFormat == nullptr || wgl.createContextAttribs == nullptr) {
        std::fprintf(stderr, "kalmerion: the OpenGL driver offers no WGL_ARB_create_context\n");
        closeGLWindow(result);
        return nullptr;
    }

    const int pixelAttributes[] = {
        kSupportOpenGL, 1, kDrawToWindow, 1, kAcceleration, kFullAcceleration, kColorBits, 24, kAlphaBits, 8,
        kDepthBits, 16, kStencilBits, 0, kDoubleBuffer, 1, kSampleBuffers, 0, kSamples, 0, 0,
    };
    UINT formatCount = 0;
    if (!wgl.choosePixelFormat(result->deviceContext, pixelAttributes, nullptr, 1, &result->pixelFormat,
                               &formatCount) ||
        formatCount == 0) {
        std::fprintf(stderr, "kalmerion: no pixel format with 24-bit colour, 8-bit alpha and 16-bit depth\n");
        closeGLWindow(result);
        return nullptr;
    }
    SetPixelFormat(result->deviceContext, result->pixelFormat, &result->pixelFormatDescriptor);

    // The compatibility profile of 3.3, for quads and point sprites. No
    // forward-compatible flag: Mesa answers that with a core context.
    const int contextAttributes[] = {
        kContextMajorVersion, 3, kContextMinorVersion, 3, kContextFlags,
        settings.debugContext ? kContextDebugBit : 0, kContextProfileMask, kCompatibilityProfileBit, 0,
    };
    result->glContext = wgl.createContextAttribs(result->deviceContext, nullptr, contextAttributes);
    if (result->glContext == nullptr || !wglMakeCurrent(result->deviceContext, result->glContext)) {
        std::fprintf(stderr, "kalmerion: cannot create an OpenGL 3.3 compatibility context (error %lu)\n",
                     GetLastError());
        closeGLWindow(result);
        return nullptr;
    }

    if (!settings.hidden && !settings.offscreenOnly) {
        ShowWindow(result->windowHandle, SW_SHOW);
        SetForegroundWindow(result->windowHandle);
        SetFocus(result->windowHandle);
    }
    // A missing swap control is not an error: frames are then paced by the
    // driver's default.
    const auto swapInterval = wglFunction<SwapIntervalEXT>("wglSwapIntervalEXT");
    if (swapInterval != nullptr) swapInterval(settings.vsync ? 1 : 0);
    return result;
}

bool currentDisplayMode(GLWindow* window, DisplayMode& mode) {
    if (window == nullptr) return false;
    DEVMODEA current{};
    current.dmSize = sizeof current;
    if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &current)) return false;
    mode = {static_cast<int>(current.dmPelsWidth), static_cast<int>(current.dmPelsHeight),
            static_cast<int>(current.dmBitsPerPel / 8)};
    return true;
}

void closeGLWindow(GLWindow* window) {
    if (window == nullptr) return;
    if (window->interactive) {
        // What interactive use holds goes before the window does.
        capturePointer(window, false);
        closeOverlay(window);
    }
    // Messages that still arrive while it goes take the demo's path.
    if (window->windowHandle != nullptr) SetWindowLongPtrA(window->windowHandle, GWLP_USERDATA, 0);
    if (window->fullscreen) ChangeDisplaySettingsA(nullptr, 0);  // back to the registry's mode
    if (window->glContext != nullptr) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(window->glContext);
    }
    if (window->deviceContext != nullptr) ReleaseDC(window->windowHandle, window->deviceContext);
    if (window->windowHandle != nullptr) DestroyWindow(window->windowHandle);
    UnregisterClassA(kClassName, nullptr);  // refused while another window of the class lives
    ShowCursor(TRUE);
    delete window;
}

void swapBuffers(GLWindow* window) {
    if (window != nullptr) SwapBuffers(window->deviceContext);
}

void setWindowTitle(GLWindow* window, const char* title) {
    if (window != nullptr) SetWindowTextA(window->windowHandle, title);
}

void drawableSize(GLWindow* window, int& width, int& height) {
    width = height = 0;
    RECT client;
    if (window == nullptr || window->windowHandle == nullptr || !GetClientRect(window->windowHandle, &client)) return;
    width = client.right - client.left;
    height = client.bottom - client.top;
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

}  // namespace platform
