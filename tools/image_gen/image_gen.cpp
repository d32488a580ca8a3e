// Generates every built-in image of the demo, deterministically from fixed
// seeds, in exactly the formats the texture catalogue expects.
//
//   image_gen OUTPUT_DIR FONT_REGULAR.ttf FONT_BOLD.ttf
//
// The pixels are ours: a neon dusk and two deep-space environments
// (environments.cpp), weathered rock and machined panels (surfaces.cpp), a
// self-similar zoom pattern, film overlays and lens dirt
// (patterns_and_film.cpp), tile glyphs and a smoke puff (sprites.cpp), the
// title picture, captions, banner and the bitmap font's atlas (lettering.cpp).
// This file decides which picture goes to which file of the image list, in
// which format.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "environments.h"
#include "image_files.h"  // generated: the file names of the image list's rows
#include "image_tools.h"
#include "lettering.h"
#include "patterns_and_film.h"
#include "sprites.h"
#include "surfaces.h"

namespace {

std::string outputDir;

// DXT1 levels: the whole mip chain of a 1024 x 1024 image, or the image alone
// (for the images the catalogue filters linearly, without mipmaps).
constexpr int mipChainOf1024 = 11;
constexpr int baseLevelOnly = 1;

// Ends the generator at the first file it cannot write, with the reason.
void check(bool ok, const std::string& error) {
    if (!ok) {
        std::fprintf(stderr, "image_gen: %s\n", error.c_str());
        std::exit(1);
    }
}

// The name of image `index` of the image-list row whose file is `stem`, as
// the build forms it (image_files.h): its cube faces in the order of
// cubeFace, its six images numbered from 0.
std::string listedFile(const char* stem, int index) {
    for (const ImageFileNames& row : imageFileNames) {
        if (std::strcmp(row.stem, stem) == 0 && index >= 0 && index < row.count) return row.names[index];
    }
    std::fprintf(stderr, "image_gen: image %d of %s is not in the image list\n", index, stem);
    std::exit(1);
}

std::string path(const std::string& name) { return outputDir + "/" + name; }

// Writers of image `index` of the row `stem`; the generator stops at the
// first that fails.
void writeDds(const char* stem, int index, const Canvas& canvas, int levels) {
    const std::string file = listedFile(stem, index);
    std::string error;
    check(writeDxt1Dds(path(file), canvas, levels, error), error);
}

void writeRgb(const char* stem, int index, const Canvas& canvas) {
    const std::string file = listedFile(stem, index);
    std::string error;
    check(writeRgbPng(path(file), canvas, error), error);
}

void writeGreyAlpha(const char* stem, int index, const Canvas& canvas) {
    const std::string file = listedFile(stem, index);
    std::string error;
    check(writeGreyAlphaPng(path(file), canvas, error), error);
}

void writeWhitePalette(const char* stem, int index, const Mask& mask, int bitDepth) {
    const std::string file = listedFile(stem, index);
    std::string error;
    check(writeWhitePalettePng(path(file), mask.alpha, mask.width, mask.height, bitDepth, error), error);
}

void writeSingleWhite(const char* stem) {
    const std::string file = listedFile(stem, 0);
    std::string error;
    check(writeSingleWhitePng(path(file), error), error);
}

enum class CubeFormat { dds, png };

void cubeMap(const char* stem, Colour (*environment)(Vec), CubeFormat format) {
    for (int face = 0; face < 6; ++face) {
        const Canvas canvas = cubeFace(environment, face);
        if (format == CubeFormat::png) {
            writeRgb(stem, face, canvas);
        } else {
            writeDds(stem, face, canvas, mipChainOf1024);
        }
    }
}

void tilingPair(const char* albedoStem, const char* normalStem, const TilingSurface& surface) {
    writeDds(albedoStem, 0, surface.albedo, mipChainOf1024);
    writeDds(normalStem, 0, surface.normal, mipChainOf1024);
}

void timed(const char* what, const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("  %-22s %6.2f s\n", what, seconds);
}

// Every file the image list names (assets/catalogue_texture.h) must now exist:
// the build embeds exactly that list, so a generator that forgot one fails here
// and not at link time.
void checkEveryListedImage() {
    for (const ImageFileNames& row : imageFileNames) {
        for (int i = 0; i < row.count; ++i) {
            const std::string file = row.names[i];
            FILE* written = std::fopen(path(file).c_str(), "rb");
            check(written != nullptr, "the image list names " + file + ", never written");
            if (written != nullptr) std::fclose(written);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR FONT_REGULAR.ttf FONT_BOLD.ttf\n", argv[0]);
        return 2;
    }
    outputDir = argv[1];
    const LetteringFonts fonts{argv[2], argv[3]};
    const auto start = std::chrono::steady_clock::now();

    timed("neon dusk environment", [] { cubeMap("environmentCubeA", neonDusk, CubeFormat::dds); });
    timed("deep-space environment", [] { cubeMap("environmentCubeB", deepSpace, CubeFormat::dds); });
    timed("nebula environment", [] { cubeMap("environmentCubeC", nebula, CubeFormat::png); });
    timed("title picture", [&] { writeDds("stillImage", 0, titlePicture(fonts), baseLevelOnly); });
    timed("rock", [] { tilingPair("rock", "rockNormal", weatheredRock()); });
    timed("panels", [] { tilingPair("surface", "surfaceNormal", machinedPanels()); });
    timed("zoom pattern", [] { writeDds("zoom", 0, zoomPattern(), mipChainOf1024); });
    timed("film overlays", [] {
        writeDds("overlayA", 0, scratchedFilm(), mipChainOf1024);
        writeDds("overlayB", 0, leakingFilm(), baseLevelOnly);
    });
    timed("lens dirt", [] { writeDds("dirt", 0, lensDirt(), baseLevelOnly); });
    timed("flat white", [] { writeSingleWhite("white"); });
    timed("tile glyphs", [] {
        const std::vector<Mask> glyphs = tileGlyphs();
        for (size_t i = 0; i < glyphs.size(); ++i) writeWhitePalette("tile", int(i), glyphs[i], 4);
    });
    timed("captions and banner", [&] {
        const std::vector<Mask> lettering = captions(fonts);
        for (size_t i = 0; i < lettering.size(); ++i) writeWhitePalette("caption", int(i), lettering[i], 8);
        writeWhitePalette("banner", 0, banner(fonts), 8);
    });
    timed("smoke puff", [] { writeGreyAlpha("particleSprite", 0, smokePuff()); });
    timed("font atlas", [&] { writeWhitePalette("font", 0, fontAtlas(fonts), 8); });
    checkEveryListedImage();

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("image_gen: all images in %.1f s\n", seconds);
    return 0;
}
