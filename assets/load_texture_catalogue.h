#pragma once

#include "assets/texture_catalogue.h"
#include "assets/texture_loader.h"
#include "core/loading_progress.h"

// Creates every catalogue texture from the embedded images through `loader`,
// in catalogue order, one stepDone after each (27 in all). Needs the GL
// context current.
void loadTextureCatalogue(TextureLoader& loader, CatalogueTextures& textures, const LoadingStepDone& stepDone);
