#pragma once

#include "gl/gl_functions.h"

// The few entry points the studio needs beyond the demo's own table: timer
// stamps, the framebuffer blit that holds and shows a picture, and their
// deletions. Filled through the same lookup.
#define KALMERION_STUDIO_GL_ENTRY_POINTS(X)                        \
    X(PFNGLQUERYCOUNTERPROC, glQueryCounter)                       \
    X(PFNGLGETQUERYOBJECTIVPROC, glGetQueryObjectiv)               \
    X(PFNGLDELETEQUERIESPROC, glDeleteQueries)                     \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                 \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)

struct StudioGLFunctions {
#define KALMERION_DECLARE_STUDIO_ENTRY(type, name) type name = nullptr;
    KALMERION_STUDIO_GL_ENTRY_POINTS(KALMERION_DECLARE_STUDIO_ENTRY)
#undef KALMERION_DECLARE_STUDIO_ENTRY

    // False when an entry is missing (no timer queries: no timings).
    bool load(GLProcLookup lookup);
};
