// The studio's preview: the Demo drawn at a fraction of the window and drawn
// up to it, and back to every pixel exactly.

#include "studio/preview/preview_scale_gl.h"

#include <cstdint>
#include <vector>

#include "core/screen_size.h"
#include "platform/window.h"
#include "studio/transport/transport.h"
#include "support/demo_gl_test.h"
#include "timeline/production_clock.h"

namespace {

// Divisible by the divisors tested, so that each preview pixel is a whole
// block, and large enough at a quarter for the Demo's smallest targets.
constexpr int kWidth = 64, kHeight = 40;

class PreviewScaleGL : public DemoGLTest<kWidth, kHeight> {
protected:
    void SetUp() override {
        DemoGLTest::SetUp();
        demo->resize(kWidth, kHeight);
    }

    static std::vector<uint8_t> backBuffer(int width, int height) {
        std::vector<uint8_t> rgb(size_t(width) * height * 3);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }

    // The capture's frame at t at width x height: the Demo made at that
    // size, replayed on the seek grid.
    static std::vector<uint8_t> frameAt(float t, int width, int height) {
        demo->resize(width, height);
        demo->replayTo(t, seekFramesPerSecond);
        std::vector<uint8_t> rgb = backBuffer(width, height);
        demo->resize(kWidth, kHeight);
        return rgb;
    }

    // `small` (width x height) with each pixel made a block of divisor x divisor.
    static std::vector<uint8_t> scaledUp(const std::vector<uint8_t>& small, int width, int height, int divisor) {
        std::vector<uint8_t> big(size_t(width) * divisor * height * divisor * 3);
        for (int y = 0; y < height * divisor; ++y) {
            for (int x = 0; x < width * divisor; ++x) {
                for (int c = 0; c < 3; ++c) {
                    big[(size_t(y) * width * divisor + x) * 3 + c] =
                        small[(size_t(y / divisor) * width + x / divisor) * 3 + c];
                }
            }
        }
        return big;
    }
};

// Moments of a scene with trails (tubes) and of plain ones, on the grid.
constexpr float kMoments[] = {29.0f, 50.0f, 99.84f};

TEST_F(PreviewScaleGL, ThePictureAtAScaleIsTheFrameAtThatSizeDrawnUp) {
    for (const int divisor : {2, 4}) {
        const int width = kWidth / divisor, height = kHeight / divisor;
        for (const float t : kMoments) {
            SCOPED_TRACE(testing::Message() << "1/" << divisor << " at " << t << " s");
            const std::vector<uint8_t> expected = scaledUp(frameAt(t, width, height), width, height, divisor);

            PreviewPicture preview(platform::glProcAddress);
            EXPECT_FALSE(preview.use(*demo, divisor, kWidth, kHeight));
            EXPECT_EQ(demo->renderTargets().sceneTarget.width, width);
            EXPECT_EQ(screenWidth, kWidth) << "the studio's own drawing keeps the window's size";
            preview.beginFrame();
            EXPECT_EQ(screenWidth, width);
            EXPECT_EQ(screenHeight, height);
            demo->replayTo(t, seekFramesPerSecond);
            preview.endFrame(true);
            EXPECT_EQ(screenWidth, kWidth);
            EXPECT_EQ(screenHeight, kHeight);
            EXPECT_EQ(backBuffer(kWidth, kHeight), expected);
            EXPECT_TRUE(preview.use(*demo, 1, kWidth, kHeight)) << "back to every pixel needs the moment again";
        }
    }
}

TEST_F(PreviewScaleGL, PausedAfterPlayingAtAScaleThePictureIsTheCapturesFrame) {
    for (const float t : kMoments) {
        SCOPED_TRACE(t);
        const std::vector<uint8_t> capture = frameAt(t, kWidth, kHeight);
        PreviewPicture preview(platform::glProcAddress);
        // Play up to t at a quarter, as the studio's loop does.
        demo->restart();
        preview.use(*demo, 4, kWidth, kHeight);
        const long last = seekFrameNear(t);
        for (long frame = last - 12; frame <= last; ++frame) {
            const float at = seekFrameTime(frame);
            preview.beginFrame();
            demo->stepTimeline(at);
            demo->drawMoment(at, MomentOptions{});
            preview.endFrame(true);
        }
        EXPECT_NE(backBuffer(kWidth, kHeight), capture) << "a preview is not every pixel";
        // Paused: every pixel again, and the moment replayed.
        ASSERT_TRUE(preview.use(*demo, 1, kWidth, kHeight));
        EXPECT_EQ(demo->renderTargets().sceneTarget.width, kWidth);
        preview.beginFrame();
        demo->replayTo(t, seekFramesPerSecond);
        preview.endFrame(true);
        EXPECT_EQ(backBuffer(kWidth, kHeight), capture);
    }
}

}  // namespace
