// Loading the built-in textures at start-up, behind the loading screen.

#include "assets/load_texture_catalogue.h"

#include "embedded_images.h"  // generated: the image files linked into the program

namespace {

using LoadImage = GLuint (TextureLoader::*)(const uint8_t*, size_t, TextureFilter, TextureWrap);
using LoadCube = GLuint (TextureLoader::*)(const uint8_t* const[6], const size_t[6]);

// Walks the catalogue in its order, one step after each texture.
struct CatalogueLoad {
    TextureLoader& loader;
    const LoadingStepDone& stepDone;

    void stepped() {
        if (stepDone) stepDone();
    }

    void image(GLuint& texture, EmbeddedFile file, TextureFilter filter, TextureWrap wrap, LoadImage load) {
        texture = (loader.*load)(file.bytes, file.size, filter, wrap);
        stepped();
    }

    void images(GLuint (&textures)[6], const EmbeddedFile (&files)[6], TextureFilter filter, TextureWrap wrap,
                LoadImage load) {
        for (int i = 0; i < 6; ++i) image(textures[i], files[i], filter, wrap, load);
    }

    // Faces in the order +X, -X, +Y, -Y, +Z, -Z.
    void cube(GLuint& texture, const EmbeddedFile (&faces)[6], LoadCube load) {
        const uint8_t* bytes[6];
        size_t sizes[6];
        for (int i = 0; i < 6; ++i) {
            bytes[i] = faces[i].bytes;
            sizes[i] = faces[i].size;
        }
        texture = (loader.*load)(bytes, sizes);
        stepped();
    }
};

}  // namespace

// One statement per catalogue row, chosen by its kind and count.
#define KALMERION_FACES(file) \
    { file##_px(), file##_nx(), file##_py(), file##_ny(), file##_pz(), file##_nz() }
#define KALMERION_SIX(file) \
    { file##0(), file##1(), file##2(), file##3(), file##4(), file##5() }
#define KALMERION_LOAD_ddsCube_1(name, filter, wrap, file) \
    load.cube(t.name, KALMERION_FACES(file), &TextureLoader::loadDdsCubeMap);
#define KALMERION_LOAD_pngCube_1(name, filter, wrap, file) \
    load.cube(t.name, KALMERION_FACES(file), &TextureLoader::loadPngCubeMap);
#define KALMERION_LOAD_dds_1(name, filter, wrap, file) \
    load.image(t.name, file(), TextureFilter::filter, TextureWrap::wrap, &TextureLoader::loadDdsTexture);
#define KALMERION_LOAD_png_1(name, filter, wrap, file) \
    load.image(t.name, file(), TextureFilter::filter, TextureWrap::wrap, &TextureLoader::loadPngTexture);
#define KALMERION_LOAD_png_6(name, filter, wrap, file) \
    load.images(t.name, KALMERION_SIX(file), TextureFilter::filter, TextureWrap::wrap, &TextureLoader::loadPngTexture);
#define KALMERION_LOAD(name, count, kind, filter, wrap, file) KALMERION_LOAD_##kind##_##count(name, filter, wrap, file)

void loadTextureCatalogue(TextureLoader& loader, CatalogueTextures& textures, const LoadingStepDone& stepDone) {
    CatalogueTextures& t = textures;
    CatalogueLoad load{loader, stepDone};
    KALMERION_CATALOGUE(KALMERION_LOAD)
}
