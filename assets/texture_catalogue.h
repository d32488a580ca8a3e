#pragma once

#include "assets/catalogue_texture.h"
#include "gl/gl_functions.h"

// One GL texture, or an array of them.
template <int count>
struct CatalogueSlot {
    using Type = GLuint[count];
};
template <>
struct CatalogueSlot<1> {
    using Type = GLuint;
};

// The GL textures of the built-in images, 0 until the catalogue is loaded:
// one field per catalogue entry, named as the entry (environmentCubeA,
// rockTexture, tileImageTextures[6], ...).
struct CatalogueTextures {
#define KALMERION_CATALOGUE_FIELD(name, count, kind, filter, wrap, file) CatalogueSlot<count>::Type name = {};
    KALMERION_CATALOGUE(KALMERION_CATALOGUE_FIELD)
#undef KALMERION_CATALOGUE_FIELD

    // The texture of a single-image name (the first of an array).
    GLuint textureFor(CatalogueTexture name) const;
};
