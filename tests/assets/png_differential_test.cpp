// Our decoder against libpng, over every PNG of a corpus folder (the PNG suite
// in tests/data, or PNG_CORPUS_DIR). libpng is set to this decoder's rules:
// palette and grey expanded to RGBA, tRNS to alpha, 16-bit samples stripped
// to the high byte, no gamma, chunk CRCs and the zlib Adler-32 not verified,
// benign errors as warnings.
//
// One difference is by design: a palette index at or past the end of the
// palette is refused by our decoder (46 at 8 bits, 47 below), where libpng
// paints some colour. Such a refusal agrees with libpng exactly when libpng's
// own unexpanded read finds an index outside the palette.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/png_decoder.h"
#include "support/libpng_reference.h"
#include "support/png_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Files where the two decoders are allowed to disagree, and why. (None of
// the public suite's basic images needs an entry.)
const char* const kKnownDifferences[] = {
    // Our decoder accepts a zero width or height (an empty image); libpng
    // refuses such a header. No file of the suite has one.
    "zero-size.png",
};

bool isKnownDifference(const std::string& name) {
    for (const char* known : kKnownDifferences) {
        if (name == known) return true;
    }
    return false;
}

// How our decoder's answer compares with libpng's.
struct Comparison {
    unsigned code = 0;  // ours
    bool libpngDecoded = false;
    bool samePixels = false;   // both decoded, same size and pixels
    bool indexOutside = false;  // libpng's raw indices reach past the palette
    int bitDepth = 0;          // of the palette image, when indexOutside
};

enum class Verdict { samePixels, bothReject, refusesIndexOutsidePalette, different };

Verdict judge(const Comparison& c) {
    if (!c.libpngDecoded) return c.code != 0 ? Verdict::bothReject : Verdict::different;
    if (c.code == 0) return c.samePixels ? Verdict::samePixels : Verdict::different;
    const unsigned expected = c.bitDepth == 8 ? 46u : 47u;
    if (c.indexOutside && c.code == expected) return Verdict::refusesIndexOutsidePalette;
    return Verdict::different;
}

const char* verdictText(Verdict v) {
    switch (v) {
        case Verdict::samePixels: return "same pixels";
        case Verdict::bothReject: return "both reject";
        case Verdict::refusesIndexOutsidePalette: return "refused: index outside the palette";
        case Verdict::different: return "DIFFERENT";
    }
    return "";
}

Comparison compare(const Bytes& file, std::string& libpngError) {
    Comparison c;
    Bytes ours, theirs;
    unsigned ourWidth = 0, ourHeight = 0, theirWidth = 0, theirHeight = 0;
    c.code = decodePng(ours, ourWidth, ourHeight, file.data(), file.size(), true);
    c.libpngDecoded = decodeWithLibpng(file, theirs, theirWidth, theirHeight, libpngError);
    c.samePixels = c.libpngDecoded && c.code == 0 && ourWidth == theirWidth && ourHeight == theirHeight &&
                   ours == theirs;
    if (c.libpngDecoded && c.code != 0) {
        bool outside = false;
        int depth = 0;
        if (libpngFindsIndexOutsidePalette(file, outside, depth)) {
            c.indexOutside = outside;
            c.bitDepth = depth;
        }
    }
    return c;
}

TEST(PngDifferential, AgreesWithLibpngOverTheCorpus) {
    const char* fromEnvironment = std::getenv("PNG_CORPUS_DIR");
    const std::filesystem::path corpus = fromEnvironment != nullptr ? fromEnvironment : DEFAULT_PNG_CORPUS_DIR;
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << "no corpus at " << corpus;

    int files = 0, bothDecoded = 0, bothRejected = 0, refusedIndices = 0, disagreements = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
        ++files;
        const std::string name = entry.path().filename().string();
        std::string error;
        const Comparison c = compare(readFile(entry.path()), error);
        const Verdict verdict = judge(c);
        if (verdict == Verdict::samePixels) ++bothDecoded;
        if (verdict == Verdict::bothReject) ++bothRejected;
        if (verdict == Verdict::refusesIndexOutsidePalette) ++refusedIndices;
        const bool disagree = verdict == Verdict::different && !isKnownDifference(name);
        if (disagree) ++disagreements;
        std::printf("  %-28s ours: %-8s libpng: %-8s %s%s%s\n", entry.path().lexically_relative(corpus).c_str(),
                    c.code == 0 ? "decoded" : ("code " + std::to_string(c.code)).c_str(),
                    c.libpngDecoded ? "decoded" : "rejects", verdictText(verdict), error.empty() ? "" : " - libpng: ",
                    error.c_str());
        EXPECT_FALSE(disagree) << name;
    }
    std::printf("  %d files: %d decoded alike, %d rejected by both, %d refused for an index outside the palette, "
                "%d disagreements\n",
                files, bothDecoded, bothRejected, refusedIndices, disagreements);
    EXPECT_GT(files, 0);
}

// A 4 x 1 palette image of two entries whose last pixel holds `lastIndex`.
Bytes paletteImage(uint8_t bitDepth, uint8_t lastIndex) {
    PngBuilder p;
    p.width = 4;
    p.height = 1;
    p.bitDepth = bitDepth;
    p.colourType = 3;
    // Filter byte 0, then the indices 0, 1, 0, lastIndex; at 2 bits all four
    // share one byte, the first in the high bits.
    const Bytes scanline = bitDepth == 8 ? Bytes{0, 0, 1, 0, lastIndex}
                                         : Bytes{0, static_cast<uint8_t>((1u << 4) | lastIndex)};
    return p.chunk("PLTE", {255, 0, 0, 0, 0, 255}).imageData(scanline).end().bytes();
}

TEST(PngDifferential, ARefusedIndexAgreesOnlyWhenLibpngSeesItOutsideThePalette) {
    struct Case {
        const char* name;
        Bytes file;
        Verdict verdict;
    };
    const Case cases[] = {
        {"8 bits, every index inside", paletteImage(8, 1), Verdict::samePixels},
        {"8 bits, an index past the palette", paletteImage(8, 2), Verdict::refusesIndexOutsidePalette},
        {"2 bits, every index inside", paletteImage(2, 1), Verdict::samePixels},
        {"2 bits, an index past the palette", paletteImage(2, 3), Verdict::refusesIndexOutsidePalette},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const Comparison comparison = compare(c.file, error);
        EXPECT_TRUE(comparison.libpngDecoded) << "libpng paints it: " << error;
        EXPECT_EQ(judge(comparison), c.verdict) << verdictText(judge(comparison)) << ", our code " << comparison.code;
    }
}

TEST(PngDifferential, AnyOtherRefusalOfADecodableImageIsADisagreement) {
    // What libpng's raw read found, against our answer.
    struct Case {
        const char* name;
        Comparison c;
        Verdict verdict;
    };
    auto comparison = [](unsigned code, bool indexOutside, int bitDepth) {
        Comparison c;
        c.code = code;
        c.libpngDecoded = true;
        c.indexOutside = indexOutside;
        c.bitDepth = bitDepth;
        return c;
    };
    const Case cases[] = {
        {"46 for an 8-bit index outside", comparison(46, true, 8), Verdict::refusesIndexOutsidePalette},
        {"47 for a 4-bit index outside", comparison(47, true, 4), Verdict::refusesIndexOutsidePalette},
        {"46 with every index inside", comparison(46, false, 8), Verdict::different},
        {"47 with every index inside", comparison(47, false, 1), Verdict::different},
        {"46 at 2 bits (47 is the code there)", comparison(46, true, 2), Verdict::different},
        {"47 at 8 bits (46 is the code there)", comparison(47, true, 8), Verdict::different},
        {"another code on such an image", comparison(30, true, 8), Verdict::different},
        {"decoded by both but other pixels", comparison(0, false, 0), Verdict::different},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(judge(c.c), c.verdict);
    }
    Comparison rejected;
    rejected.code = 46;
    EXPECT_EQ(judge(rejected), Verdict::bothReject);
}

}  // namespace
