#include "assets/texture_catalogue.h"

GLuint CatalogueTextures::textureFor(CatalogueTexture name) const {
    switch (name) {
        case CatalogueTexture::none: return 0;
        case CatalogueTexture::environmentCubeA: return environmentCubeA;
        case CatalogueTexture::environmentCubeB: return environmentCubeB;
        case CatalogueTexture::environmentCubeC: return environmentCubeC;
        case CatalogueTexture::stillImageTexture: return stillImageTexture;
        case CatalogueTexture::rockTexture: return rockTexture;
        case CatalogueTexture::rockNormalTexture: return rockNormalTexture;
        case CatalogueTexture::surfaceTexture: return surfaceTexture;
        case CatalogueTexture::surfaceNormalTexture: return surfaceNormalTexture;
        case CatalogueTexture::zoomTexture: return zoomTexture;
        case CatalogueTexture::overlayTextureA: return overlayTextureA;
        case CatalogueTexture::overlayTextureB: return overlayTextureB;
        case CatalogueTexture::dirtTexture: return dirtTexture;
        case CatalogueTexture::whiteTexture: return whiteTexture;
        case CatalogueTexture::tileImageTextures: return tileImageTextures[0];
        case CatalogueTexture::captionTextures: return captionTextures[0];
        case CatalogueTexture::bannerTexture: return bannerTexture;
        case CatalogueTexture::particleSpriteTexture: return particleSpriteTexture;
    }
    return 0;
}
