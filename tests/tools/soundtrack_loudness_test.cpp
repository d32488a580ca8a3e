// The soundtrack as the build ships it (the MP3, after the encoder) measured
// by ffmpeg's loudness meter: mastered to -14 LUFS integrated, and its true
// peak (the peaks between samples included) at most -1 dBTP, so that no
// decoder or player clips it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/child_process.h"

namespace {

// The figure after `label` in the summary ffmpeg's ebur128 filter prints at
// the end of its output; false when it is missing.
bool summaryFigure(const std::string& output, const std::string& label, double& value) {
    const size_t summary = output.rfind("Summary:");
    if (summary == std::string::npos) return false;
    const size_t at = output.find(label, summary);
    if (at == std::string::npos) return false;
    char* end = nullptr;
    const char* start = output.c_str() + at + label.size();
    value = std::strtod(start, &end);
    return end != start;
}

TEST(Soundtrack, LoudnessAndTruePeakOfTheBuiltMp3) {
    // The meter writes its figures on standard error.
    ChildOptions options;
    options.output = ChildStream::discarded;
    const Finished run = runProgram(
        "ffmpeg", {"-nostdin", "-hide_banner", "-nostats", "-i", MUSIC_PATH, "-af", "ebur128=peak=true", "-f", "null", "-"},
        options);
    const std::string& output = run.errors;
    ASSERT_EQ(run.status, 0) << output.substr(output.size() > 2000 ? output.size() - 2000 : 0);

    double loudness = 0, truePeak = 0;
    ASSERT_TRUE(summaryFigure(output, "I:", loudness)) << output;
    ASSERT_TRUE(summaryFigure(output, "Peak:", truePeak)) << output;
    std::printf("soundtrack: integrated loudness %.1f LUFS, true peak %.1f dBTP\n", loudness, truePeak);
    RecordProperty("integrated_loudness_lufs", std::to_string(loudness));
    RecordProperty("true_peak_dbtp", std::to_string(truePeak));
    EXPECT_GE(loudness, -15.0);
    EXPECT_LE(loudness, -13.0);
    EXPECT_LE(truePeak, -1.0);
}

}  // namespace
