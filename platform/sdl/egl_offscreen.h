#pragma once

// Off-screen OpenGL without any window system, for the platform backends'
// own use: an EGL context on Mesa's surfaceless platform, whose default
// framebuffer is a pbuffer of the requested size. Rendering needs neither an
// X server nor a compositor, only Mesa (a GPU's render node or llvmpipe).

#include "platform/window.h"

namespace platform {

struct EglOffscreen;

// Creates the context and its pbuffer (the sizes, colour and depth bits and
// profile of GLWindowSettings) and makes it current on the calling thread.
// Null when any step fails, with the reason on standard error.
EglOffscreen* openEglOffscreen(const GLWindowSettings& settings);

// Releases the context, the pbuffer and the EGL display. Accepts null.
void closeEglOffscreen(EglOffscreen* offscreen);

// True while an off-screen context is open (and so current: the program has
// one thread and one context).
bool eglContextCurrent();

// Looks up an OpenGL entry point through EGL.
void* eglProcAddress(const char* name);

}  // namespace platform
