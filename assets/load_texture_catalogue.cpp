// Loading the built-in textures at start-up, behind the loading screen.

#include "assets/load_texture_catalogue.h"

#include <array>

#include "embedded_images.h"  // generated: the image files linked into the program

namespace {

using LoadImage = GLuint (TextureLoader::*)(const uint8_t*, size_t, TextureFilter, TextureWrap);
using LoadCube = GLuint (TextureLoader::*)(const uint8_t* const[6], const size_t[6]);

// Walks the catalogue in its order, one step after each texture.
struct CatalogueLoad {
    TextureLoader& loader;
    const LoadingStepDone& stepDone;
    PngDecodes& images;
    size_t nextImage = 0;  // the next of `images` to upload

    void stepped() {
        if (stepDone) stepDone();
    }

    void image(GLuint& texture, EmbeddedFile file, TextureFilter filter, TextureWrap wrap, LoadImage load) {
        texture = (loader.*load)(file.bytes, file.size, filter, wrap);
        stepped();
    }

    void png(GLuint& texture, TextureFilter filter, TextureWrap wrap) {
        texture = loader.uploadPngTexture(images.take(nextImage++), filter, wrap);
        stepped();
    }

    void pngs(GLuint (&textures)[6], TextureFilter filter, TextureWrap wrap) {
        for (GLuint& texture : textures) png(texture, filter, wrap);
    }

    void pngCube(GLuint& texture) {
        RgbaImage faces[6];
        for (RgbaImage& face : faces) face = images.take(nextImage++);
        texture = loader.uploadPngCubeMap(faces);
        stepped();
    }

    // Faces in the order +X, -X, +Y, -Y, +Z, -Z.
    void cube(GLuint& texture, const std::array<EmbeddedFile, 6>& faces, LoadCube load) {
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

// One statement per catalogue row, chosen by its kind and count. A row's
// embedded files come from <file>Files() (generated with the file names by
// cmake/Images.cmake), cube faces in the order +X, -X, +Y, -Y, +Z, -Z.
#define KALMERION_LOAD_ddsCube_1(name, filter, wrap, file) \
    load.cube(t.name, file##Files(), &TextureLoader::loadDdsCubeMap);
#define KALMERION_LOAD_pngCube_1(name, filter, wrap, file) load.pngCube(t.name);
#define KALMERION_LOAD_dds_1(name, filter, wrap, file) \
    load.image(t.name, file##Files()[0], TextureFilter::filter, TextureWrap::wrap, &TextureLoader::loadDdsTexture);
#define KALMERION_LOAD_png_1(name, filter, wrap, file) \
    load.png(t.name, TextureFilter::filter, TextureWrap::wrap);
#define KALMERION_LOAD_png_6(name, filter, wrap, file) \
    load.pngs(t.name, TextureFilter::filter, TextureWrap::wrap);
#define KALMERION_LOAD(name, count, kind, filter, wrap, file) KALMERION_LOAD_##kind##_##count(name, filter, wrap, file)

// The PNG files of the catalogue rows, in the rows' order.
#define KALMERION_PNG_FILES_ddsCube(file)
#define KALMERION_PNG_FILES_dds(file)
#define KALMERION_PNG_FILES_pngCube(file) add(file##Files());
#define KALMERION_PNG_FILES_png(file) add(file##Files());
#define KALMERION_PNG_FILES(name, count, kind, filter, wrap, file) KALMERION_PNG_FILES_##kind(file)

std::vector<PngFile> cataloguePngFiles() {
    std::vector<PngFile> files;
    const auto add = [&files](const auto& embedded) {
        for (const EmbeddedFile& file : embedded) files.push_back({file.bytes, file.size});
    };
    KALMERION_CATALOGUE(KALMERION_PNG_FILES)
    return files;
}

void loadTextureCatalogue(TextureLoader& loader, CatalogueTextures& textures, const LoadingStepDone& stepDone,
                          PngDecodes& images) {
    CatalogueTextures& t = textures;
    CatalogueLoad load{loader, stepDone, images};
    KALMERION_CATALOGUE(KALMERION_LOAD)
}

void loadTextureCatalogue(TextureLoader& loader, CatalogueTextures& textures, const LoadingStepDone& stepDone) {
    PngDecodeOptions onThisThread;
    onThisThread.onWorkers = false;
    PngDecodes images = decodeCatalogueImages(onThisThread);
    loadTextureCatalogue(loader, textures, stepDone, images);
}
