/*
 * Fills each studio entry point through the caller's lookup and returns true only when every one
 * was found; a null lookup leaves all of them null and returns false.
 */
#include "studio/studio_gl.h"

bool StudioGLFunctions::load(GLProcLookup lookup) {
    bool complete = lookup != nullptr;
#define KALMERION_LOAD_STUDIO_ENTRY(type, name)                                  \
    name = lookup != nullptr ? reinterpret_cast<type>(lookup(#name)) : nullptr; \
    complete = complete && name != nullptr;
    KALMERION_STUDIO_GL_ENTRY_POINTS(KALMERION_LOAD_STUDIO_ENTRY)
#undef KALMERION_LOAD_STUDIO_ENTRY
    return complete;
}
