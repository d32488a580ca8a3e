#include "tools/capture/capture_context.h"

#include <cstdint>

#include "core/screen_size.h"
#include "platform/platform.h"

platform::GLWindow* openCaptureContext(const char* title, int width, int height) {
    screenWidth = static_cast<int16_t>(width);
    screenHeight = static_cast<int16_t>(height);
    platform::GLWindowSettings settings = platform::offscreenSettings(title, width, height);
    // Without a display the window system is not started at all.
    settings.offscreenOnly = !(platform::displayAvailable() && platform::initialize());
    return platform::openGLWindow(settings);
}

void closeCaptureContext(platform::GLWindow* context) {
    platform::closeGLWindow(context);
    platform::shutdown();
}
