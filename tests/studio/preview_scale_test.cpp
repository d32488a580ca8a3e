// The preview scale's setting and how auto chooses, without GL.

#include "studio/preview/preview_scale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "studio/app/studio_options.h"

namespace {

TEST(PreviewSetting, ReadsAndWritesTheFiveSettingsAndNothingElse) {
    const struct {
        const char* text;
        bool automatic;
        int divisor;
    } good[] = {{"auto", true, 1}, {"1", false, 1}, {"2", false, 2}, {"4", false, 4}, {"8", false, 8}};
    for (const auto& c : good) {
        PreviewSetting setting{false, 2};
        ASSERT_TRUE(parsePreviewSetting(c.text, setting)) << c.text;
        EXPECT_EQ(setting.automatic, c.automatic) << c.text;
        if (!c.automatic) {
            EXPECT_EQ(setting.divisor, c.divisor) << c.text;
        }
        EXPECT_EQ(previewSettingText(setting), c.text);
    }
    for (const char* bad : {"", "0", "3", "16", "Auto", " 2", "2 ", "-1", "1/2", "0.5"}) {
        PreviewSetting setting{false, 4};
        EXPECT_FALSE(parsePreviewSetting(bad, setting)) << "'" << bad << "'";
        EXPECT_EQ(setting, (PreviewSetting{false, 4})) << "left as it was after '" << bad << "'";
    }
}

TEST(PreviewSetting, TheCommandLineGivesItOrSaysWhatItWants) {
    const struct {
        std::vector<std::string> arguments;
        bool accepted, given;
        PreviewSetting setting;
    } cases[] = {
        {{}, true, false, PreviewSetting{}},
        {{"--preview", "4"}, true, true, PreviewSetting{false, 4}},
        {{"--fresh", "--preview", "auto"}, true, true, PreviewSetting{}},
        {{"--preview", "1", "--size", "640x360"}, true, true, PreviewSetting{false, 1}},
        {{"--preview"}, false, false, PreviewSetting{}},
        {{"--preview", "3"}, false, false, PreviewSetting{}},
        {{"--preview", "--fresh"}, false, false, PreviewSetting{}},
    };
    for (const auto& c : cases) {
        StudioOptions options;
        std::string error;
        ASSERT_EQ(parseStudioOptions(c.arguments, options, error), c.accepted) << error;
        if (!c.accepted) {
            EXPECT_EQ(error, "--preview wants auto, 1, 2, 4 or 8");
            continue;
        }
        EXPECT_EQ(options.previewGiven, c.given);
        EXPECT_EQ(options.preview, c.setting);
    }
}

TEST(PreviewSetting, TheKeyStepsAutoThenFinestToCoarsestAndRoundAgain) {
    PreviewSetting setting;
    std::vector<std::string> seen;
    for (int i = 0; i < 6; ++i) {
        seen.push_back(previewSettingText(setting));
        setting = nextPreviewSetting(setting);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"auto", "1", "2", "4", "8", "auto"}));
}

TEST(PreviewSetting, SidesAreDividedDownButKeepTheDemosSmallestTargets) {
    EXPECT_EQ(previewLength(1280, 1, kNarrowestPreview), 1280);
    EXPECT_EQ(previewLength(1280, 8, kNarrowestPreview), 160);
    EXPECT_EQ(previewLength(720, 8, kLowestPreview), 90);
    EXPECT_EQ(previewLength(1279, 2, kNarrowestPreview), 639);
    EXPECT_EQ(previewLength(64, 8, kNarrowestPreview), 16) << "a sixteenth of 8 pixels would be no bloom level at all";
    EXPECT_EQ(previewLength(64, 16, kLowestPreview), 8);
    EXPECT_EQ(previewLength(12, 2, kNarrowestPreview), 12) << "never wider than the window";
}

// Auto's choice from a frame time measured at a divisor: the prediction
// scales with the pixels (a quarter of the time a halving of the sides).
TEST(AutoPreviewDivisor, ChoosesTheFinestDivisorWhosePredictedTimeFits) {
    const struct {
        int current;
        double ms;
        int chosen;
    } cases[] = {
        {1, 16.0, 1},    // a GPU: every pixel
        {1, 100.0, 1},   // on the budget
        {1, 101.0, 2},   // just over: half
        {1, 1330.0, 4},  // the lattice at 1280 x 720 on a software renderer: 83 ms at a quarter
        {1, 1700.0, 8},  // 106 ms at a quarter is too slow
        {1, 9000.0, 8},  // nothing fits: the coarsest
        {8, 150.0, 8},   // the coarsest even when too slow
        {4, 17.0, 2},    // 68 ms predicted at half: within the headroom
        {4, 18.0, 4},    // 72 ms at half would leave too little room
        {8, 4.0, 2},     // 64 ms at half, 256 at every pixel
        {8, 1.0, 1},     // 64 ms at every pixel
        {2, 90.0, 2},    // fits where it is; finer would not
        {2, 120.0, 4},   // over: a quarter, 30 ms
    };
    for (const auto& c : cases) {
        EXPECT_EQ(autoPreviewDivisor(c.current, c.ms), c.chosen) << "at 1/" << c.current << ", " << c.ms << " ms";
    }
}

TEST(AutoPreview, MovesCoarserAfterTwoSlowFramesAndFinerAfterASteadyRun) {
    AutoPreview preview;
    EXPECT_EQ(preview.divisor(), 1);
    EXPECT_FALSE(preview.frameTook(1300.0)) << "one slow frame is no reason";
    EXPECT_FALSE(preview.frameTook(40.0));
    EXPECT_FALSE(preview.frameTook(1300.0));
    EXPECT_TRUE(preview.frameTook(1400.0));
    EXPECT_EQ(preview.divisor(), 4) << "by the faster of the two: 1300 / 16 = 81 ms";

    // At a quarter, frames of 15 ms: half would take about 60 ms.
    for (size_t i = 1; i < AutoPreview::kFinerAfter; ++i) EXPECT_FALSE(preview.frameTook(i == 3 ? 90.0 : 15.0));
    EXPECT_TRUE(preview.frameTook(15.0));
    EXPECT_EQ(preview.divisor(), 2) << "the median of the run decides, not its one slow frame";

    // The times before a move are forgotten: a slow frame after the move and
    // one from before do not make two in a row.
    preview.restartAt(2);
    EXPECT_FALSE(preview.frameTook(150.0));
    preview.restartAt(2);
    EXPECT_FALSE(preview.frameTook(150.0));
    EXPECT_EQ(preview.divisor(), 2);
}

}  // namespace
