// Lays every catalogue image out on one sheet for review: DDS images decoded
// from their first level, PNG images through the demo's own decoder, cube
// maps unfolded as crosses, transparent images over a dark checkerboard.
//
//   contact_sheet IMAGE_DIR OUTPUT.png

#include <squish.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "assets/dds_header.h"
#include "assets/png_decoder.h"
#include "core/regular_file.h"
#include "png_writer/png_writer.h"

namespace {

// A decoded image of width times height pixels, four bytes each, as load fills it and place reads
// it.
struct Rgba {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // RGBA, top row first
};

// Picks the decoder by a case-sensitive ".dds" ending; every other name goes to the PNG decoder.
// Fails on an unreadable file, a rejected header, a file too short for its top level, or a PNG
// decode error, possibly leaving the image partly filled.
bool load(const std::string& path, Rgba& image) {
    std::vector<uint8_t> file;
    if (readRegularFile(path, file) != RegularFileRead::read) return false;
    if (path.size() > 4 && path.substr(path.size() - 4) == ".dds") {
        DdsHeader header;
        if (!readDdsHeader(file.data(), file.size(), header)) return false;
        image.width = int(header.width);
        image.height = int(header.height);
        image.pixels.resize(size_t(image.width) * image.height * 4);
        // The top level must be in the file before squish reads it; the levels after it are never
        // touched.
        if (file.size() < ddsHeaderBytes + ddsLevelSize(header.width, header.height, header.blockBytes)) return false;
        squish::DecompressImage(image.pixels.data(), image.width, image.height, file.data() + ddsHeaderBytes,
                                squish::kDxt1);
        return true;
    }
    unsigned w = 0, h = 0;
    if (decodePng(image.pixels, w, h, file.data(), file.size(), true) != 0) return false;
    image.width = int(w);
    image.height = int(h);
    return true;
}

// The output picture: three bytes a pixel, top row first, every byte starting at 24 as the
// background.
struct Sheet {
    int width, height;
    std::vector<uint8_t> rgb;
    Sheet(int w, int h) : width(w), height(h), rgb(size_t(w) * h * 3, 24) {}

    // Draws the image scaled into the box, over a checkerboard where it is
    // transparent.
    void place(const Rgba& image, int left, int top, int boxWidth, int boxHeight) {
        // Nearest-neighbour sampling: a 1024-texel face in a 128-pixel box takes x = 5 from source
        // column 5 * 1024 / 128 = 40. The box must lie inside the sheet and the image must not be
        // empty.
        for (int y = 0; y < boxHeight; ++y) {
            for (int x = 0; x < boxWidth; ++x) {
                const int sx = std::min(image.width - 1, x * image.width / boxWidth);
                const int sy = std::min(image.height - 1, y * image.height / boxHeight);
                const uint8_t* p = &image.pixels[(size_t(sy) * image.width + sx) * 4];
                // Eight-pixel squares of grey 40 and 64, counted from the box's corner; alpha 255
                // shows the image alone, alpha 0 only the checker.
                const int checker = ((x / 8 + y / 8) % 2) ? 40 : 64;
                uint8_t* out = &rgb[(size_t(top + y) * width + left + x) * 3];
                for (int c = 0; c < 3; ++c) out[c] = uint8_t((p[c] * p[3] + checker * (255 - p[3])) / 255);
            }
        }
    }

    bool write(const std::string& path, std::string& error) const {
        return writeRgbPngFile(path, width, height, rgb, RowOrder::topFirst, error);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IMAGE_DIR OUTPUT.png\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const int cell = 256, gap = 8;
    // Six cells across and seven down: 6 * 264 + 8 = 1592 by 7 * 264 + 8 = 1856 pixels.
    Sheet sheet(6 * (cell + gap) + gap, 7 * (cell + gap) + gap);
    bool ok = true;

    // Three cube maps as crosses of 128-pixel faces, across the first rows.
    const char* cubes[3][2] = {{"environmentCubeA", ".dds"}, {"environmentCubeB", ".dds"}, {"environmentCubeC", ".png"}};
    const char* faces[6] = {"px", "nx", "py", "ny", "pz", "nz"};
    // Cross layout (column, row) of +X, -X, +Y, -Y, +Z, -Z.
    const int crossCell[6][2] = {{2, 1}, {0, 1}, {1, 0}, {1, 2}, {1, 1}, {3, 1}};
    for (int c = 0; c < 3; ++c) {
        // Crosses are four faces (512 pixels) wide and three (384) tall, at lefts 8, 528 and 1048,
        // ending at 1560 across and 392 down.
        const int left = gap + c * (4 * 128 + gap), top = gap;
        for (int f = 0; f < 6; ++f) {
            Rgba image;
            const std::string file = dir + "/" + cubes[c][0] + "_" + faces[f] + cubes[c][1];
            if (!load(file, image)) {
                std::fprintf(stderr, "contact_sheet: cannot read %s\n", file.c_str());
                ok = false;
                continue;
            }
            sheet.place(image, left + crossCell[f][0] * 128, top + crossCell[f][1] * 128, 128, 128);
        }
    }

    const char* singles[] = {"stillImage.dds", "rock.dds",      "rockNormal.dds", "surface.dds",    "surfaceNormal.dds",
                             "zoom.dds",       "overlayA.dds",  "overlayB.dds",   "dirt.dds",       "white.png",
                             "tile0.png",      "tile1.png",     "tile2.png",      "tile3.png",      "tile4.png",
                             "tile5.png",      "caption0.png",  "caption1.png",   "caption2.png",   "caption3.png",
                             "caption4.png",   "caption5.png",  "banner.png",     "particleSprite.png", "font.png"};
    int index = 0;
    for (const char* name : singles) {
        Rgba image;
        if (!load(dir + "/" + name, image)) {
            std::fprintf(stderr, "contact_sheet: cannot read %s\n", name);
            ok = false;
            continue;
        }
        // Rows count from 2 but start half a cell higher: row 2 begins at 8 + 528 - 128 = 408,
        // just under the crosses, and the 25 images fill rows 2 to 6, the last ending at 1720.
        const int column = index % 6, row = 2 + index / 6;
        // Keep the aspect ratio inside the square cell.
        int w = cell, h = cell;
        // A 512 by 256 image gets h = 128 and sits 64 pixels down; a tall one narrows and keeps
        // the cell's left edge.
        if (image.width > image.height) h = std::max(1, cell * image.height / image.width);
        if (image.height > image.width) w = std::max(1, cell * image.width / image.height);
        sheet.place(image, gap + column * (cell + gap), gap + row * (cell + gap) - cell / 2 + (cell - h) / 2, w, h);
        // Only placed images advance the index, so a missing file moves every later image one cell
        // back.
        ++index;
    }
    std::string error;
    if (!sheet.write(argv[2], error)) {
        std::fprintf(stderr, "contact_sheet: %s\n", error.c_str());
        ok = false;
    }
    // 1 when any image or the sheet failed, after drawing every image that did load.
    return ok ? 0 : 1;
}
