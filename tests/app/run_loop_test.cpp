#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/run_loop.h"

namespace {

// Stands in for the window, the clock and the demo, and records the order of
// the calls the loop makes.
struct FakeHost {
    std::vector<uint32_t> clock;  // successive clock readings
    size_t reading = 0;
    int quitOnPump = -1;  // the pump call (0-based) that reports a quit request
    int pumps = 0;
    std::vector<float> frames;
    std::string calls;

    uint32_t milliseconds() {
        const uint32_t now = clock[reading < clock.size() ? reading : clock.size() - 1];
        ++reading;
        return now;
    }
    bool pumpMessages() {
        calls += 'p';
        return pumps++ == quitOnPump;
    }
    void frame(float t) {
        calls += 'f';
        frames.push_back(t);
    }
    void present() { calls += 's'; }
    void updateTitle(float) { calls += 't'; }
};

TEST(RunLoop, EndsOnTheFirstFrameAfter188Seconds) {
    FakeHost host;
    host.clock = {1000, 1000 + 100000, 1000 + 187999, 1000 + 188000, 1000 + 999999};
    runDemoLoop(host, 1000);
    // 187.999 s is still inside the production. 188000 ms is already past it:
    // the float 0.001 lies slightly above a thousandth, so the product is
    // 188.00001. That frame is drawn and presented, then the loop ends.
    ASSERT_EQ(host.frames.size(), 4u);
    EXPECT_EQ(host.frames[0], 0.0f);
    EXPECT_LT(host.frames[2], 188.0f);
    EXPECT_GT(host.frames[3], 188.0f);
    EXPECT_EQ(host.calls, "pfstpfstpfstpfst");
}

TEST(RunLoop, QuitRequestStillDrawsThatFrame) {
    FakeHost host;
    host.clock = {0, 16, 33, 50, 66};
    host.quitOnPump = 2;
    runDemoLoop(host, 0);
    EXPECT_EQ(host.frames.size(), 3u);
    EXPECT_EQ(host.calls, "pfstpfstpfst");
}

TEST(RunLoop, ElapsedTimeSurvivesTheClockWrap) {
    EXPECT_EQ(elapsedSeconds(5, 0xFFFFFFFFu - 994), 1.0f);  // 1000 ms across the wrap
    EXPECT_FLOAT_EQ(elapsedSeconds(75300, 0), 75.3f);
    // The count is converted exactly, then multiplied by the float 0.001
    // (0.001000000047...): 123457 x that is 123.4570058..., which rounds to
    // the float 123.457008 (0x1.edd3fap+6); 123457 / 1000 in float, or the
    // product in double rounded to float, would give 123.457001 instead.
    EXPECT_EQ(elapsedSeconds(123457, 0), 0x1.edd3fap+6f);
}

}  // namespace
