#pragma once

#include "assets/png_decodes.h"
#include "assets/texture_catalogue.h"
#include "assets/texture_loader.h"
#include "core/loading_progress.h"

// The catalogue's PNG images (the cube faces, then the 2D images) in the
// order loadTextureCatalogue uploads them.
std::vector<PngFile> cataloguePngFiles();

// Starts decoding the catalogue's PNG images, on workers when the options
// say so; hand the result to loadTextureCatalogue. No GL needed.
inline PngDecodes decodeCatalogueImages(const PngDecodeOptions& options) {
    return PngDecodes(cataloguePngFiles(), options);
}

// Creates every catalogue texture from the embedded images through `loader`,
// in catalogue order, one stepDone after each (27 in all); each PNG is taken
// from `images` at the step that uploads it. Needs the GL context current.
void loadTextureCatalogue(TextureLoader& loader, CatalogueTextures& textures, const LoadingStepDone& stepDone,
                          PngDecodes& images);

// The same with every image decoded on this thread at its step.
void loadTextureCatalogue(TextureLoader& loader, CatalogueTextures& textures, const LoadingStepDone& stepDone);
