/*
 * Maps a catalogue name to its GL texture by testing each entry the catalogue macro expands to;
 * array slots give their first texture, and unmatched names give 0.
 */
#include "assets/texture_catalogue.h"

namespace {

// The two overloads let one macro expansion serve both single-texture and array slots.
GLuint firstOf(GLuint texture) { return texture; }
template <int count>
GLuint firstOf(const GLuint (&textures)[count]) {
    return textures[0];
}

}  // namespace

GLuint CatalogueTextures::textureFor(CatalogueTexture name) const {
#define KALMERION_CATALOGUE_LOOKUP(entry, count, kind, filter, wrap, file) \
    if (name == CatalogueTexture::entry) return firstOf(entry);
    KALMERION_CATALOGUE(KALMERION_CATALOGUE_LOOKUP)
#undef KALMERION_CATALOGUE_LOOKUP
    return 0;
}
