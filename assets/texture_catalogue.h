#pragma once

#include "assets/catalogue_texture.h"
#include "gl/gl_functions.h"

// The GL textures of the built-in images, 0 until the catalogue is loaded.
struct CatalogueTextures {
    GLuint environmentCubeA = 0;  // cube maps
    GLuint environmentCubeB = 0;
    GLuint environmentCubeC = 0;
    GLuint stillImageTexture = 0;
    GLuint rockTexture = 0;
    GLuint rockNormalTexture = 0;
    GLuint surfaceTexture = 0;
    GLuint surfaceNormalTexture = 0;
    GLuint zoomTexture = 0;
    GLuint overlayTextureA = 0;
    GLuint overlayTextureB = 0;
    GLuint dirtTexture = 0;
    GLuint whiteTexture = 0;
    GLuint tileImageTextures[6] = {};
    GLuint captionTextures[6] = {};
    GLuint bannerTexture = 0;
    GLuint particleSpriteTexture = 0;

    // The texture of a single-image name (the first of an array).
    GLuint textureFor(CatalogueTexture name) const;
};
