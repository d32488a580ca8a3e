// Decoding the catalogue's PNG images ahead on worker threads.

#include <gtest/gtest.h>

#include <vector>

#include "assets/load_texture_catalogue.h"
#include "assets/png_decodes.h"

namespace {

// The catalogue's own images with a damaged one among them.
std::vector<PngFile> filesWithABrokenOne(const std::vector<uint8_t>& broken) {
    std::vector<PngFile> files = cataloguePngFiles();
    files.insert(files.begin() + 7, PngFile{broken.data(), broken.size()});
    return files;
}

TEST(PngDecodes, EveryImageAsDecodedOnThisThreadWhereverItWasDecoded) {
    const std::vector<uint8_t> broken = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 1, 2, 3};
    const std::vector<PngFile> files = filesWithABrokenOne(broken);
    ASSERT_EQ(files.size(), 6u + 1u + 6u + 6u + 1u + 1u + 1u);

    struct Case {
        const char* name;
        bool onWorkers;
        int workerCount;
    };
    const Case cases[] = {{"one worker", true, 1}, {"three workers", true, 3}, {"no workers", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PngDecodeOptions options;
        options.onWorkers = c.onWorkers;
        options.workerCount = c.workerCount;
        PngDecodes decodes(files, options);
        ASSERT_EQ(decodes.count(), files.size());
        // The last image first: taking out of order waits for that one only.
        std::vector<size_t> order = {files.size() - 1};
        for (size_t i = 0; i + 1 < files.size(); ++i) order.push_back(i);
        for (size_t index : order) {
            SCOPED_TRACE(index);
            const RgbaImage expected = decodePngToRgba(files[index].bytes, files[index].size);
            const RgbaImage image = decodes.take(index);
            EXPECT_EQ(image.result, expected.result);
            EXPECT_EQ(image.decoded(), index != 7);
            EXPECT_EQ(image.width, expected.width);
            EXPECT_EQ(image.height, expected.height);
            EXPECT_TRUE(image.pixels == expected.pixels);
        }
    }
}

TEST(PngDecodes, ImagesNeverTakenAreLeftBehindSafely) {
    // Loading that stops early: the workers are stopped and joined, and the
    // images taken before are whole.
    const std::vector<PngFile> files = cataloguePngFiles();
    for (int taken : {0, 1, 8}) {
        SCOPED_TRACE(taken);
        PngDecodes decodes(files, PngDecodeOptions{});
        for (int i = 0; i < taken; ++i) {
            const RgbaImage image = decodes.take(size_t(i));
            EXPECT_TRUE(image.decoded());
            EXPECT_EQ(image.pixels.size(), size_t(image.width) * image.height * 4);
        }
    }
    PngDecodes none(files, PngDecodeOptions{});
    EXPECT_FALSE(none.take(files.size()).decoded()) << "an index past the end is an image that did not decode";
}

}  // namespace
