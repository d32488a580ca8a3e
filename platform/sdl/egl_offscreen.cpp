// Off-screen OpenGL contexts on Mesa's surfaceless EGL platform.

#include "platform/sdl/egl_offscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>

namespace platform {

struct EglOffscreen {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
};

namespace {

// The off-screen context that is open, if any. Kept here rather than asked of
// EGL, so that a program that never opens one never calls into EGL at all.
EglOffscreen* openOffscreen = nullptr;

void reportFailure(const char* step) {
    std::fprintf(stderr, "kalmerion: off-screen OpenGL: %s failed (EGL error 0x%04x)\n", step,
                 static_cast<unsigned>(eglGetError()));
}

// The surfaceless platform needs no window system; it is reached through
// EGL_EXT_platform_base, which every EGL 1.4 client library of Mesa's era
// offers (EGL 1.5's eglGetPlatformDisplay is the same call).
EGLDisplay surfacelessDisplay() {
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

}  // namespace

EglOffscreen* openEglOffscreen(const GLWindowSettings& settings) {
    auto* result = new EglOffscreen;
    result->display = surfacelessDisplay();
    EGLint major = 0, minor = 0;
    if (result->display == EGL_NO_DISPLAY || eglInitialize(result->display, &major, &minor) != EGL_TRUE) {
        reportFailure("opening Mesa's surfaceless EGL display");
        closeEglOffscreen(result);
        return nullptr;
    }
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        reportFailure("choosing desktop OpenGL");
        closeEglOffscreen(result);
        return nullptr;
    }

    // The same framebuffer as a window's: 8 bits per colour channel with
    // alpha, 16-bit depth, no stencil, no multisampling.
    const EGLint configAttributes[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
        EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
        EGL_RED_SIZE, 8,
        EGL_GREEN_SIZE, 8,
        EGL_BLUE_SIZE, 8,
        EGL_ALPHA_SIZE, 8,
        EGL_DEPTH_SIZE, 16,
        EGL_STENCIL_SIZE, 0,
        EGL_SAMPLE_BUFFERS, 0,
        EGL_NONE,
    };
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (eglChooseConfig(result->display, configAttributes, &config, 1, &configCount) != EGL_TRUE ||
        configCount < 1) {
        reportFailure("finding an RGBA8 pbuffer configuration with depth");
        closeEglOffscreen(result);
        return nullptr;
    }

    const EGLint surfaceAttributes[] = {EGL_WIDTH, settings.width, EGL_HEIGHT, settings.height, EGL_NONE};
    result->surface = eglCreatePbufferSurface(result->display, config, surfaceAttributes);
    if (result->surface == EGL_NO_SURFACE) {
        reportFailure("creating the pbuffer");
        closeEglOffscreen(result);
        return nullptr;
    }

    // Compatibility profile for quads and point sprites, as on screen.
    const EGLint contextAttributes[] = {
        EGL_CONTEXT_MAJOR_VERSION, 3,
        EGL_CONTEXT_MINOR_VERSION, 3,
        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
        EGL_CONTEXT_OPENGL_DEBUG, settings.debugContext ? EGL_TRUE : EGL_FALSE,
        EGL_NONE,
    };
    result->context = eglCreateContext(result->display, config, EGL_NO_CONTEXT, contextAttributes);
    if (result->context == EGL_NO_CONTEXT) {
        reportFailure("creating an OpenGL 3.3 compatibility context");
        closeEglOffscreen(result);
        return nullptr;
    }
    if (eglMakeCurrent(result->display, result->surface, result->surface, result->context) != EGL_TRUE) {
        reportFailure("making the context current");
        closeEglOffscreen(result);
        return nullptr;
    }
    openOffscreen = result;
    return result;
}

void closeEglOffscreen(EglOffscreen* offscreen) {
    if (offscreen == nullptr) return;
    if (offscreen == openOffscreen) openOffscreen = nullptr;
    if (offscreen->display != EGL_NO_DISPLAY) {
        eglMakeCurrent(offscreen->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (offscreen->context != EGL_NO_CONTEXT) eglDestroyContext(offscreen->display, offscreen->context);
        if (offscreen->surface != EGL_NO_SURFACE) eglDestroySurface(offscreen->display, offscreen->surface);
        eglTerminate(offscreen->display);
    }
    delete offscreen;
}

bool eglContextCurrent() { return openOffscreen != nullptr; }

void* eglProcAddress(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

}  // namespace platform
