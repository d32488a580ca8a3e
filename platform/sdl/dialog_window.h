#pragma once

#include <vector>

#include "platform/setup_dialog.h"

// A small borderless window for modal Dear ImGui screens (the setup dialog).
// The window, its OpenGL context and the ImGui backends live here, in the
// platform layer; the caller only issues ImGui widget calls between
// beginFrame and endFrame.

struct SDL_Window;

namespace platform {

struct DialogInput {
    bool closeRequested = false;  // the window was closed (Alt+F4, the window manager)
    std::vector<DialogKey> keys;
};

class DialogWindow {
public:
    DialogWindow() = default;
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;
    ~DialogWindow() { close(); }

    // Opens a borderless window of the given size centred on the primary
    // display, with an OpenGL context, and creates the ImGui context. False
    // when the window system refuses; nothing is left open then.
    bool open(const char* title, int width, int height);

    // Waits briefly for input, hands it to ImGui and starts an ImGui frame
    // covering the window. Reports keys and close requests of this frame.
    void beginFrame(DialogInput& input);

    // Renders the frame and presents it.
    void endFrame();

    void close();

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool imguiReady_ = false;
};

}  // namespace platform
