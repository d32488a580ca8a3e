// Our decoder against libpng, over every PNG of a corpus folder. libpng is set
// to this decoder's rules: palette and grey expanded to RGBA, tRNS to alpha,
// 16-bit samples stripped to the high byte, no gamma, chunk CRCs and the zlib
// Adler-32 not verified, benign errors as warnings.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/png_decoder.h"
#include "support/libpng_reference.h"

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

TEST(PngDifferential, AgreesWithLibpngOverTheCorpus) {
    const char* fromEnvironment = std::getenv("PNG_CORPUS_DIR");
    const std::filesystem::path corpus = fromEnvironment != nullptr ? fromEnvironment : DEFAULT_PNG_CORPUS_DIR;
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << "no corpus at " << corpus;

    int files = 0, bothDecoded = 0, bothRejected = 0, disagreements = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
        ++files;
        const Bytes file = readFile(entry.path());
        const std::string name = entry.path().filename().string();

        Bytes ours, theirs;
        unsigned ourWidth = 0, ourHeight = 0, theirWidth = 0, theirHeight = 0;
        const unsigned code = decodePng(ours, ourWidth, ourHeight, file.data(), file.size(), true);
        std::string error;
        const bool libpngDecoded = decodeWithLibpng(file, theirs, theirWidth, theirHeight, error);

        std::string verdict;
        if (libpngDecoded) {
            const bool same = code == 0 && ourWidth == theirWidth && ourHeight == theirHeight && ours == theirs;
            verdict = same ? "same pixels" : "DIFFERENT";
            if (same) ++bothDecoded;
        } else {
            verdict = code != 0 ? "both reject" : "DIFFERENT";
            if (code != 0) ++bothRejected;
        }
        const bool disagree = verdict == "DIFFERENT" && !isKnownDifference(name);
        if (disagree) ++disagreements;
        std::printf("  %-28s ours: %-8s libpng: %-8s %s%s%s\n", entry.path().lexically_relative(corpus).c_str(),
                    code == 0 ? "decoded" : ("code " + std::to_string(code)).c_str(),
                    libpngDecoded ? "decoded" : "rejects", verdict.c_str(), error.empty() ? "" : " - libpng: ",
                    error.c_str());
        EXPECT_FALSE(disagree) << name;
    }
    std::printf("  %d files: %d decoded alike, %d rejected by both, %d disagreements\n", files, bothDecoded,
                bothRejected, disagreements);
    EXPECT_GT(files, 0);
}

}  // namespace
