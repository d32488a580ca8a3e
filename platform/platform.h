#pragma once

// The platform layer: the only part of the program that talks to the
// operating system's window, input, clock, audio and message-box services.
// Its functions are shaped after what the demo needs, so that a second
// backend is one new folder: platform/sdl/ fills this interface with SDL2
// (and Dear ImGui for the setup dialog); a Windows backend fills it with
// Win32, WGL and wave-out. Nothing outside platform/ includes an operating
// system or SDL header. Every function is called from the one thread of the
// program.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Starts the video subsystem. False when no display can be reached; the
// caller then reports that the window could not be opened.
bool initialize();

// True when a window system is named in the environment (an X server or a
// Wayland compositor), so that initialize() can be expected to reach it.
bool displayAvailable();

// Releases whatever initialize() started. Safe after a failed initialize().
void shutdown();

// Milliseconds since an arbitrary start; wraps at 2^32 like any 32-bit clock.
uint32_t milliseconds();

// Shows a modal message box with an exclamation icon and waits for the user,
// where a display can show one. The text also goes to standard error, so a
// failure is never silent.
void showErrorMessage(const char* caption, const char* text);

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;  // 4 for the usual 24- and 32-bit true-colour modes
};

// The primary display's modes in the platform's own order.
std::vector<DisplayMode> displayModes();

// The desktop size of the primary display in pixels, or false when unknown.
bool desktopSize(int& width, int& height);

struct GLWindowSettings {
    const char* title = "";
    int width = 0;
    int height = 0;
    bool fullscreen = false;  // a real display-mode change to width x height at 32 bits
    bool vsync = true;
    bool hidden = false;        // never shown (off-screen work, tests)
    bool debugContext = false;  // ask for a debug context (tests)
    // No window at all: an off-screen context whose default framebuffer is a
    // buffer of width x height in memory, made without any window system
    // (initialize() need not have succeeded). Implies hidden; title,
    // fullscreen and vsync do not apply. One such context at a time.
    bool offscreenOnly = false;
    // Interactive programs (the studio): the user may resize the window, and
    // every input event is kept for takeInputEvent instead of only the few
    // the demo answers.
    bool resizable = false;
    bool interactiveInput = false;
};

// A window that is never shown, for rendering off screen (tools, tests).
inline GLWindowSettings offscreenSettings(const char* title, int width, int height) {
    GLWindowSettings settings;
    settings.title = title;
    settings.width = width;
    settings.height = height;
    settings.vsync = false;
    settings.hidden = true;
    return settings;
}

struct GLWindow;

// Opens a window whose client area is exactly width x height, centred on the
// primary display, with a double-buffered OpenGL 3.3 compatibility-profile
// context (24-bit colour, 8-bit alpha, 16-bit depth, no stencil, no
// multisampling) current on the calling thread. Null when any of that fails;
// nothing is left behind then. With `hidden` set and no video subsystem
// started (no display), the context is an off-screen one, as with
// `offscreenOnly`.
GLWindow* openGLWindow(const GLWindowSettings& settings);

// A context for rendering that is never shown, current on this thread: a
// hidden window when a display can be reached, otherwise an off-screen
// context that needs no window system at all (a machine without X, a CI
// runner, ssh). Null when neither can be had. Closed with closeGLWindow, then
// shutdown.
inline GLWindow* openHiddenContext(const char* title, int width, int height) {
    GLWindowSettings settings = offscreenSettings(title, width, height);
    // Without a display the window system is not started at all.
    settings.offscreenOnly = !(displayAvailable() && initialize());
    return openGLWindow(settings);
}

// The mode the display showing `window` is in now; false when unknown. A
// window system may record a fullscreen mode and switch only when the window
// is shown, so this tells whether a requested mode was really taken.
bool currentDisplayMode(GLWindow* window, DisplayMode& mode);

// Releases the context and the window, restores the display mode and shows
// the cursor again. Accepts null.
void closeGLWindow(GLWindow* window);

// Presents the back buffer (waits for the vertical blank when the window was
// opened with vsync).
void swapBuffers(GLWindow* window);

// Replaces the window's title; ignored for null.
void setWindowTitle(GLWindow* window, const char* title);

// Looks up an OpenGL entry point of the current context; null when unknown.
// Entry points of OpenGL 1.1 are linked from the system GL library instead.
void* glProcAddress(const char* name);

enum class WindowEvent {
    none,         // the queue was empty
    quitRequest,  // the window was closed or Escape was pressed
    other,        // anything else, handled and consumed
};

// Takes at most one event from the queue, without waiting. While a visible
// window is open, only what the demo answers is queued at all (key presses,
// the window's close, quit): pointer motion, buttons, the wheel, key
// releases, text input and the other window events are dropped as they
// arrive, so that no backlog of them can delay Escape when one event is
// taken per frame.
WindowEvent takeEvent();

enum class SetupResult {
    start,        // Start (or Enter) was pressed
    exit,         // Exit, Escape or closing the dialog
    unavailable,  // the dialog could not be shown at all
};

// The keys a dialog answers, as pressed (auto-repeat included).
enum class DialogKey { tab, backTab, space, enter, escape, up, down, left, right };

// The dialog's controls in their template order. The check boxes and
// buttons are tab stops, the size list is not; the first group runs from
// V-Sync to Fullscreen and holds the size list, the second holds the buttons.
enum class SetupControl { vsync, sizeList, fullscreen, exitButton, startButton };

// The setup dialog's state as the application keeps it: the platform draws
// the controls from it and reports each click to it, and the model decides
// what a click writes. Labels and the selection index refer to the same list.
struct SetupDialogModel {
    virtual ~SetupDialogModel() = default;
    // The size list's entries, top to bottom ("1280 * 720").
    virtual const std::vector<std::string>& modeLabels() const = 0;
    // The entry shown as selected; -1 for none.
    virtual int selectedMode() const = 0;
    virtual bool fullscreenChecked() const = 0;
    virtual bool vsyncChecked() const = 0;
    // The viewer picked an entry of the size list.
    virtual void selectMode(int index) = 0;
    // The viewer clicked a box; `ticked` is the box's new state.
    virtual void clickFullscreen(bool ticked) = 0;
    virtual void clickVsync(bool ticked) = 0;

    // The keyboard, for a backend that draws its own controls (a backend
    // whose dialog manager answers the keyboard never calls these): the
    // control with the focus, a click that moves it, and what a key does.
    // pressKey is true when the key ends the dialog, with the choice in
    // `result`.
    virtual SetupControl focusedControl() const = 0;
    virtual void focusControl(SetupControl control) = 0;
    virtual bool pressKey(DialogKey key, SetupResult& result) = 0;
};

// Shows the setup dialog modally (Fullscreen and V-Sync boxes, the size list,
// Start and Exit buttons, Start the default) and returns when the viewer
// leaves it. Needs initialize(); the dialog's window is gone on return.
SetupResult runSetupDialog(SetupDialogModel& model);

}  // namespace platform

namespace platform {

struct AudioPlayback;

// How a playback begins.
struct AudioPlaybackStart {
    // Opened held: silent until holdAudioPlayback lets it go, so that a seek
    // comes before the first sample is heard (the studio starting mid-track).
    bool held = false;
};

// Starts playing `bytes` of 44100 Hz 16-bit little-endian stereo PCM at once
// (held: once let go) on the default output device, from the start, exactly
// once; silence after the end. The buffer is read from the audio thread and must stay untouched
// until closeAudioPlayback returned. Null when no device can be opened (the
// caller then runs silently).
AudioPlayback* openAudioPlayback(const uint8_t* pcm, uint32_t bytes, const AudioPlaybackStart& start = {});

// Stops playback at once and closes the device. Accepts null.
void closeAudioPlayback(AudioPlayback* playback);

// Interactive use (the studio): holds playback (silence while held, the
// position kept) or lets it go on from there, and moves the next sample
// played to `byteOffset` of the buffer (rounded down to a whole sample
// frame; past the end is silence), held or not. Both accept null.
void holdAudioPlayback(AudioPlayback* playback, bool held);
void seekAudioPlayback(AudioPlayback* playback, uint32_t byteOffset);

}  // namespace platform

// ---------------------------------------------------------------------------
// Interactive use: the studio, a second program over the same libraries. It
// reads every input event, follows a resizable window and draws a Dear ImGui
// overlay over the picture (the backend hosts ImGui's platform and renderer
// halves: SDL2 and OpenGL 3 on Linux, Win32 and OpenGL 3 on Windows; callers
// only issue ImGui widget calls between beginOverlayFrame and
// endOverlayFrame). Both backends fill this part.
namespace platform {

// `del` is the Delete key (its own name is taken by the language).
enum class Key { other, escape, space, tab, enter, left, right, up, down, pageUp, pageDown, home, end, del, f12, character };

struct KeyModifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
};

enum class InputKind { none, quit, keyDown, keyUp, buttonDown, buttonUp, pointerMotion, resized, other };

struct InputEvent {
    InputKind kind = InputKind::none;
    Key key = Key::other;
    char character = 0;  // Key::character: the key's own character, lower case ('a', '7', '[')
    KeyModifiers modifiers;
    bool repeat = false;  // a key held down and repeating
    int button = 0;       // 1 left, 2 middle, 3 right
    int x = 0, y = 0;     // pointer position in window pixels, top left origin
    int dx = 0, dy = 0;   // pointer motion since the last motion event (also while captured)
    int width = 0, height = 0;  // resized: the new drawable size in pixels
    // The overlay used the event (a click on one of its windows, typing
    // into one of its fields): the program should not act on it as well.
    bool overlayUsedPointer = false;
    bool overlayUsedKeyboard = false;
};

// Takes at most one event, without waiting; kind none when the queue is
// empty. Escape is a key like any other here; closing the window is quit.
InputEvent takeInputEvent(GLWindow* window);

// The size of the window's drawable in pixels.
void drawableSize(GLWindow* window, int& width, int& height);

// Hides the pointer and reports only its motion (mouse look), or gives it back.
void capturePointer(GLWindow* window, bool captured);

// Starts ImGui for the window. False when its backends cannot start.
bool openOverlay(GLWindow* window);
// Starts an overlay frame covering the window.
void beginOverlayFrame(GLWindow* window);
// Renders the frame's overlay into the current draw framebuffer.
void endOverlayFrame(GLWindow* window);
// Stops ImGui; closeGLWindow does it as well. Accepts a window without one.
void closeOverlay(GLWindow* window);

}  // namespace platform

// ---------------------------------------------------------------------------
// Live code: the studio compiles an edited schedule with the build's
// compiler and loads the module it made beside the running program. Both
// backends fill this part.
namespace platform {

struct LoadedModule;

// Loads a shared library (a .so; a .dll on Windows) with every symbol it
// needs resolved at once and none of its own offered to what loads later;
// null with the reason in `error` when it cannot.
LoadedModule* loadModule(const std::string& path, std::string& error);
// The address of a symbol the module exports, or null.
void* moduleSymbol(LoadedModule* module, const char* name);
// Unloads the module; nothing of it may be called afterwards. Accepts null.
void unloadModule(LoadedModule* module);

// Runs the program arguments[0] (looked up on the PATH when it names no
// folder) with the other arguments, and with `environment` (NAME=VALUE
// entries) over this process's environment; waits for it to end. Returns its
// exit status, or -1 when it could not be started or did not end by itself;
// what it wrote to its standard output and error is in `output`, in the
// order written. Unlike the rest of the platform layer it may be called from
// any thread.
int runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
               std::string& output);

// The folder that holds the running program's executable, from which what
// comes with it is found (core/program_data.h); empty when the system does
// not say.
std::string programFolder();

}  // namespace platform
