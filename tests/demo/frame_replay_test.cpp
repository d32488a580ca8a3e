// Replaying the Demo to a moment: the picture must be the one a run on the
// same frame grid shows there, however much of the run is only stepped.

#include <cstdint>
#include <vector>

#include "core/screen_size.h"
#include "demo/frame_replay.h"
#include "support/demo_gl_test.h"

namespace {

constexpr int kWidth = 64, kHeight = 36;
constexpr double kFramesPerSecond = 50.0;

class FrameReplay : public DemoGLTest<kWidth, kHeight> {
protected:
    std::vector<uint8_t> windowPixels() {
        std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }

    // The reference: a fresh run on the grid up to frame `kept` that draws
    // the last `drawn` frames before it in full, whatever the scene.
    std::vector<uint8_t> runDrawingLast(long kept, long drawn) {
        demo->restart();
        for (long n = 0; n < kept; ++n) {
            const float t = frameTime(n, kFramesPerSecond);
            if (kept - n <= drawn) {
                demo->frame(t);
            } else {
                demo->stepTimeline(t);
            }
        }
        demo->frame(frameTime(kept, kFramesPerSecond));
        return windowPixels();
    }
};

TEST_F(FrameReplay, EqualsARunThatDrewTheWarmUpFramesAndOnlyTrailsNeedThem) {
    struct Case {
        double seconds;  // a moment of each scene, on the grid
        bool trails;     // the scene mixes in the previous frame
    };
    const Case cases[] = {
        {29.0, true},    // tubes, trails from 56 beats on
        {35.0, false},   // picture
        {50.0, false},   // spheres
        {70.0, false},   // metaballs
        {99.84, false},  // lattice
        {150.0, true},   // tunnels
        {175.0, false},  // zoom (the layer buffer it keeps is not redrawn)
    };
    for (const Case& c : cases) {
        const long kept = static_cast<long>(c.seconds * kFramesPerSecond + 0.5);
        const float t = frameTime(kept, kFramesPerSecond);
        EXPECT_EQ(frameReadsEarlierFrames(*demo, t), c.trails) << t << " s";

        const std::vector<uint8_t> warmedUp = runDrawingLast(kept, trailWarmUpFrames);
        demo->replayTo(t, kFramesPerSecond);
        EXPECT_EQ(windowPixels(), warmedUp) << "the replay at " << t << " s differs from a run with its warm-up";

        // Where the scene has trails, the warm-up frames matter: without
        // them the picture differs, so they may not be skipped there.
        if (c.trails) {
            EXPECT_NE(runDrawingLast(kept, 0), warmedUp) << "the trails at " << t << " s read nothing earlier";
        }
    }
}

}  // namespace
