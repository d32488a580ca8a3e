/*
 * Sets the shared screenWidth and screenHeight, then opens a hidden context of that size; closing
 * releases the window and then shuts the platform layer down.
 */
#include "tools/capture/capture_context.h"

#include <cstdint>

#include "core/screen_size.h"
#include "platform/window.h"

platform::GLWindow* openCaptureContext(const char* title, int width, int height) {
    screenWidth = static_cast<int16_t>(width);
    screenHeight = static_cast<int16_t>(height);
    return platform::openHiddenContext(title, width, height);
}

void closeCaptureContext(platform::GLWindow* context) {
    platform::closeGLWindow(context);
    platform::shutdown();
}
