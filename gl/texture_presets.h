#pragma once

#include "gl/gl_functions.h"

// Parameter presets for the texture bound to GL_TEXTURE_2D on the active unit,
// shared by the render targets and the image loaders.
void setWrapClamp();
void setWrapRepeat();
void setWrapMirrored();
void setFilterLinear();
void setFilterMipmapped(const GLFunctions& gl);  // also generates the mip chain
void setFilterNearest();
void unbindTexture();
