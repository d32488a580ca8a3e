// A key edited by hand, drawn: the Demo with the edited keys, replayed to a
// moment on the seek grid, draws bit for bit the frame the capture tool
// built from the edited file draws there, with no compiler in between.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "studio/edit/key_edits.h"
#include "support/child_process.h"
#include "support/demo_gl_test.h"
#include "support/png_file.h"
#include "support/schedule_tree.h"
#include "support/text_files.h"

namespace {

namespace fs = std::filesystem;

// Within the test window (64 x 64).
constexpr int kWidth = 64, kHeight = 36;
// 99.84 s, frame 4992 of the seek grid: the lattice's phase c, whose key at
// beat 224 the edit moves.
constexpr float kMoment = 99.84f;

class KeyEditsGL : public DemoGLTest<kWidth, kHeight> {
protected:
    void TearDown() override {
        demo->useTrackEdits(TrackEdits{});
        for (const fs::path& folder : folders) fs::remove_all(folder);
        DemoGLTest::TearDown();
    }

    // The window's picture, top row first, as RGB.
    std::vector<uint8_t> windowPixels() {
        std::vector<uint8_t> rows(size_t(kWidth) * kHeight * 3), rgb(rows.size());
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
        const size_t stride = size_t(kWidth) * 3;
        for (size_t y = 0; y < size_t(kHeight); ++y) {
            std::copy_n(rows.data() + (size_t(kHeight) - 1 - y) * stride, stride, rgb.data() + y * stride);
        }
        return rgb;
    }

    // The capture tool's frame at kMoment, as RGB top row first.
    std::vector<uint8_t> captured(const std::string& capture) {
        const fs::path frames = newScratchFolder("key-edit-frames");
        folders.push_back(frames);
        const std::string command = capture + " " + std::to_string(kWidth) + " " + std::to_string(kHeight) +
                                    " 50 '" + frames.string() + "' 99.84 2>&1";
        const std::string output = runCommand(command);
        std::vector<uint8_t> rgba;
        unsigned width = 0, height = 0;
        EXPECT_TRUE(readPngFile((frames / "frame-004992.png").string(), rgba, width, height)) << output;
        std::vector<uint8_t> rgb;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
        return rgb;
    }

    std::vector<fs::path> folders;
};

TEST_F(KeyEditsGL, TheEditedKeysPictureIsTheCaptureOfTheEditedSourceBitForBit) {
    const fs::path tree = copyOfScheduleTree(SOURCE_DIR, "key-edit-tree");
    folders.push_back(tree);
    KeyEdits edits(tree.string());
    std::string report;
    ASSERT_TRUE(edits.load(report)) << report;
    ASSERT_TRUE(edits.beginDrag({"updateLatticeScene", "phaseCMotion"}, 1).ok);
    // A drag along the value that comes to rest at -60.
    for (const float value : {-90.0f, -75.5f, -42.25f, -60.0f}) {
        ASSERT_TRUE(edits.dragTo(224.0 * static_cast<double>(productionBeatLength), value).ok);
    }
    edits.endDrag();
    // The file the capture below was built from.
    ASSERT_EQ(readText((tree / "timeline/scene_schedule.cpp").string()), readText(CHANGED_SCHEDULE));

    demo->replayTo(kMoment, seekFramesPerSecond);
    const std::vector<uint8_t> before = windowPixels();
    demo->useTrackEdits(edits.trackEdits());
    demo->replayTo(kMoment, seekFramesPerSecond);
    const std::vector<uint8_t> edited = windowPixels();

    const std::vector<uint8_t> original = captured(CAPTURE_PATH);
    const std::vector<uint8_t> changed = captured(CAPTURE_CHANGED_PATH);
    ASSERT_EQ(changed.size(), edited.size());
    EXPECT_TRUE(before == original) << "the Demo without edits is not the capture tool's frame";
    EXPECT_TRUE(edited == changed) << "the edited keys' picture is not the edited source's capture";
    EXPECT_FALSE(edited == before) << "the edit does not change the picture at 99.84 s";
}

}  // namespace
