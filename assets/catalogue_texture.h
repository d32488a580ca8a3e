#pragma once

// The one list of the built-in images. Everything that names them follows it:
// the names below, the GL textures of the catalogue and their loader
// (assets/texture_catalogue.h, assets/load_texture_catalogue.cpp) and the
// build's generate-and-embed rules: cmake/Images.cmake reads the rows of this
// file and is the one place that forms their file names, which the generator
// and the loader take from the headers it makes.
//
// One row per entry, in loading order: name, count, kind, filter, wrap, file.
//   count   1 for one texture, 6 for an array of six
//   kind    dds or png for a 2D image, ddsCube or pngCube for six faces
//   filter  nearest, linear or trilinear (TextureFilter); wrap repeat or
//           mirrored (TextureWrap); cube maps are always trilinear, clamped
//   file    the embedded file: file.ext, file0.ext to file5.ext for arrays,
//           file_px.ext, file_nx.ext, ... file_nz.ext for cube faces
#define KALMERION_CATALOGUE(X)                                                  \
    X(environmentCubeA, 1, ddsCube, trilinear, repeat, environmentCubeA)        \
    X(environmentCubeB, 1, ddsCube, trilinear, repeat, environmentCubeB)        \
    X(environmentCubeC, 1, pngCube, trilinear, repeat, environmentCubeC)        \
    X(stillImageTexture, 1, dds, linear, repeat, stillImage)                    \
    X(rockTexture, 1, dds, trilinear, repeat, rock)                             \
    X(rockNormalTexture, 1, dds, trilinear, repeat, rockNormal)                 \
    X(surfaceTexture, 1, dds, trilinear, repeat, surface)                       \
    X(surfaceNormalTexture, 1, dds, trilinear, repeat, surfaceNormal)           \
    X(zoomTexture, 1, dds, trilinear, mirrored, zoom)                           \
    X(overlayTextureA, 1, dds, trilinear, mirrored, overlayA)                   \
    X(overlayTextureB, 1, dds, linear, mirrored, overlayB)                      \
    X(dirtTexture, 1, dds, linear, repeat, dirt)                                \
    X(whiteTexture, 1, png, linear, repeat, white)                              \
    X(tileImageTextures, 6, png, nearest, repeat, tile)                         \
    X(captionTextures, 6, png, linear, mirrored, caption)                       \
    X(bannerTexture, 1, png, linear, mirrored, banner)                          \
    X(particleSpriteTexture, 1, png, nearest, repeat, particleSprite)

// Images embedded beside the catalogue, a row each: file, extension.
#define KALMERION_OTHER_IMAGES(X) \
    X(font, png) /* the text renderer's atlas */

// Names of the built-in textures, so that code which only chooses an image
// (the timeline picks each scene's overlay) can do so without a GL context.
// The loader maps each name to its GL texture once the catalogue is loaded.
enum class CatalogueTexture {
    none,
#define KALMERION_CATALOGUE_ENUM(name, count, kind, filter, wrap, file) name,
    KALMERION_CATALOGUE(KALMERION_CATALOGUE_ENUM)
#undef KALMERION_CATALOGUE_ENUM
};

constexpr const char* catalogueTextureName(CatalogueTexture texture) {
#define KALMERION_CATALOGUE_NAME(name, count, kind, filter, wrap, file) \
    if (texture == CatalogueTexture::name) return #name;
    KALMERION_CATALOGUE(KALMERION_CATALOGUE_NAME)
#undef KALMERION_CATALOGUE_NAME
    return "none";
}
