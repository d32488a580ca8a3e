#pragma once

// Names of the built-in textures, so that code which only chooses an image
// (the timeline picks each scene's overlay) can do so without a GL context.
// The loader maps each name to its GL texture once the catalogue is loaded.
enum class CatalogueTexture {
    none,
    environmentCubeA,
    environmentCubeB,
    environmentCubeC,
    stillImageTexture,
    rockTexture,
    rockNormalTexture,
    surfaceTexture,
    surfaceNormalTexture,
    zoomTexture,
    overlayTextureA,
    overlayTextureB,
    dirtTexture,
    whiteTexture,
    tileImageTextures,
    captionTextures,
    bannerTexture,
    particleSpriteTexture,
};

constexpr const char* catalogueTextureName(CatalogueTexture texture) {
    switch (texture) {
        case CatalogueTexture::none: return "none";
        case CatalogueTexture::environmentCubeA: return "environmentCubeA";
        case CatalogueTexture::environmentCubeB: return "environmentCubeB";
        case CatalogueTexture::environmentCubeC: return "environmentCubeC";
        case CatalogueTexture::stillImageTexture: return "stillImageTexture";
        case CatalogueTexture::rockTexture: return "rockTexture";
        case CatalogueTexture::rockNormalTexture: return "rockNormalTexture";
        case CatalogueTexture::surfaceTexture: return "surfaceTexture";
        case CatalogueTexture::surfaceNormalTexture: return "surfaceNormalTexture";
        case CatalogueTexture::zoomTexture: return "zoomTexture";
        case CatalogueTexture::overlayTextureA: return "overlayTextureA";
        case CatalogueTexture::overlayTextureB: return "overlayTextureB";
        case CatalogueTexture::dirtTexture: return "dirtTexture";
        case CatalogueTexture::whiteTexture: return "whiteTexture";
        case CatalogueTexture::tileImageTextures: return "tileImageTextures";
        case CatalogueTexture::captionTextures: return "captionTextures";
        case CatalogueTexture::bannerTexture: return "bannerTexture";
        case CatalogueTexture::particleSpriteTexture: return "particleSpriteTexture";
    }
    return "none";
}
