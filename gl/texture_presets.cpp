/*
 * Sets sampling parameters on the texture currently bound to GL_TEXTURE_2D on the active unit. The
 * texture must be bound before a preset is applied, and unbindTexture clears that binding
 * afterwards.
 */
#include "gl/texture_presets.h"

namespace {

void setWrap(GLint mode) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
}

}  // namespace

void setWrapClamp() { setWrap(GL_CLAMP_TO_EDGE); }
void setWrapRepeat() { setWrap(GL_REPEAT); }
void setWrapMirrored() { setWrap(GL_MIRRORED_REPEAT); }

void setFilterLinear() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

// Generates the mip levels from level 0 as it stands at the call, so later writes to level 0 leave
// the smaller levels stale.
void setFilterMipmapped(const GLFunctions& gl) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl.glGenerateMipmap(GL_TEXTURE_2D);
}

void setFilterNearest() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void unbindTexture() { glBindTexture(GL_TEXTURE_2D, 0); }
