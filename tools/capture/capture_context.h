#pragma once

// The OpenGL context the capture renders in, never shown: a hidden window
// when a display is reachable, otherwise an off-screen context that needs no
// window system at all (a machine without X, a CI runner, ssh).

namespace platform {
struct GLWindow;
}

// Sets the demo's screen size and opens a context of that size, current on
// this thread. Null (with the reason on standard error) when none can be had.
platform::GLWindow* openCaptureContext(const char* title, int width, int height);

// Releases the context and the platform layer. Accepts null.
void closeCaptureContext(platform::GLWindow* context);
