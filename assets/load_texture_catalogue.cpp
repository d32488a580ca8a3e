// Loading the built-in textures at start-up, behind the loading screen.

#include "assets/load_texture_catalogue.h"

#include "embedded_images.h"  // generated: the image files linked into the program

namespace {

struct Faces {
    const uint8_t* bytes[6];
    size_t sizes[6];
};

Faces facesOf(const EmbeddedFile (&files)[6]) {
    Faces faces{};
    for (int i = 0; i < 6; ++i) {
        faces.bytes[i] = files[i].bytes;
        faces.sizes[i] = files[i].size;
    }
    return faces;
}

}  // namespace

void loadTextureCatalogue(TextureLoader& loader, CatalogueTextures& textures, const LoadingStepDone& stepDone) {
    CatalogueTextures& t = textures;
    auto loadingStepDone = [&] {
        if (stepDone) stepDone();
    };
    const EmbeddedFile cubeA[6] = {environmentCubeA_px(), environmentCubeA_nx(), environmentCubeA_py(),
                                   environmentCubeA_ny(), environmentCubeA_pz(), environmentCubeA_nz()};
    const EmbeddedFile cubeB[6] = {environmentCubeB_px(), environmentCubeB_nx(), environmentCubeB_py(),
                                   environmentCubeB_ny(), environmentCubeB_pz(), environmentCubeB_nz()};
    const EmbeddedFile cubeC[6] = {environmentCubeC_px(), environmentCubeC_nx(), environmentCubeC_py(),
                                   environmentCubeC_ny(), environmentCubeC_pz(), environmentCubeC_nz()};
    auto dds = [&](GLuint& texture, EmbeddedFile file, TextureFilter filter, TextureWrap wrap) {
        texture = loader.loadDdsTexture(file.bytes, file.size, filter, wrap);
        loadingStepDone();
    };
    auto png = [&](GLuint& texture, EmbeddedFile file, TextureFilter filter, TextureWrap wrap) {
        texture = loader.loadPngTexture(file.bytes, file.size, filter, wrap);
        loadingStepDone();
    };

    Faces faces = facesOf(cubeA);
    t.environmentCubeA = loader.loadDdsCubeMap(faces.bytes, faces.sizes);
    loadingStepDone();
    faces = facesOf(cubeB);
    t.environmentCubeB = loader.loadDdsCubeMap(faces.bytes, faces.sizes);
    loadingStepDone();
    faces = facesOf(cubeC);
    t.environmentCubeC = loader.loadPngCubeMap(faces.bytes, faces.sizes);
    loadingStepDone();

    dds(t.stillImageTexture, stillImage(), TextureFilter::linear, TextureWrap::repeat);
    dds(t.rockTexture, rock(), TextureFilter::trilinear, TextureWrap::repeat);
    dds(t.rockNormalTexture, rockNormal(), TextureFilter::trilinear, TextureWrap::repeat);
    dds(t.surfaceTexture, surface(), TextureFilter::trilinear, TextureWrap::repeat);
    dds(t.surfaceNormalTexture, surfaceNormal(), TextureFilter::trilinear, TextureWrap::repeat);
    dds(t.zoomTexture, zoom(), TextureFilter::trilinear, TextureWrap::mirrored);
    dds(t.overlayTextureA, overlayA(), TextureFilter::trilinear, TextureWrap::mirrored);
    dds(t.overlayTextureB, overlayB(), TextureFilter::linear, TextureWrap::mirrored);
    dds(t.dirtTexture, dirt(), TextureFilter::linear, TextureWrap::repeat);

    png(t.whiteTexture, white(), TextureFilter::linear, TextureWrap::repeat);
    const EmbeddedFile tiles[6] = {tile0(), tile1(), tile2(), tile3(), tile4(), tile5()};
    for (int i = 0; i < 6; ++i) png(t.tileImageTextures[i], tiles[i], TextureFilter::nearest, TextureWrap::repeat);
    const EmbeddedFile captions[6] = {caption0(), caption1(), caption2(), caption3(), caption4(), caption5()};
    for (int i = 0; i < 6; ++i) png(t.captionTextures[i], captions[i], TextureFilter::linear, TextureWrap::mirrored);
    png(t.bannerTexture, banner(), TextureFilter::linear, TextureWrap::mirrored);
    png(t.particleSpriteTexture, particleSprite(), TextureFilter::nearest, TextureWrap::repeat);
}
