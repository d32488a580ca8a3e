#pragma once

// A small borderless window for modal Dear ImGui screens (the setup dialog).
// The window and its renderer live here, in the platform layer; the caller
// only issues ImGui widget calls between beginFrame and endFrame.

struct SDL_Window;
struct SDL_Renderer;

namespace platform {

struct DialogInput {
    bool closeRequested = false;  // the window was closed (Alt+F4, the window manager)
    bool enterPressed = false;
    bool escapePressed = false;
};

class DialogWindow {
public:
    DialogWindow() = default;
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;
    ~DialogWindow() { close(); }

    // Opens a borderless window of the given size centred on the primary
    // display and creates the ImGui context. False when the window system
    // refuses; nothing is left open then.
    bool open(const char* title, int width, int height);

    // Waits briefly for input, hands it to ImGui and starts an ImGui frame
    // covering the window. Reports keys and close requests of this frame.
    void beginFrame(DialogInput& input);

    // Renders the frame and presents it.
    void endFrame();

    void close();

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool imguiReady_ = false;
};

}  // namespace platform
