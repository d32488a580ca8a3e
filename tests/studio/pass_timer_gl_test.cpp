// The studio's pass timer on a real context: each frame's passes are read
// as soon as the GPU has finished them, in their order, without waiting for
// the frames that would otherwise push them out; a paused studio draws none.

#include "studio/profile/pass_timer_gl.h"

#include <string>
#include <vector>

#include "platform/window.h"
#include "support/gl_test_harness.h"

namespace {

using PassTimerGL = GLTest;

std::vector<std::string> namesOf(const std::vector<PassTimer::Row>& rows) {
    std::vector<std::string> names;
    for (const PassTimer::Row& row : rows) names.push_back(row.name);
    return names;
}

TEST_F(PassTimerGL, EachFinishedFrameIsReadAtOnceAndTheNewestIsShown) {
    PassTimer timer(platform::glProcAddress);
    ASSERT_TRUE(timer.available()) << "an OpenGL 3.3 context has timer queries";
    // More frames than the timer keeps in flight, so its slots come round.
    const std::vector<std::vector<std::string>> frames = {
        {"scene pass: tubes", "post: composite"}, {"scene pass: lattice"}, {"a", "b", "c"}, {"d"}, {"e", "f"}};
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        timer.beginFrame();
        for (const std::string& name : frames[i]) {
            timer.beginPass(name);
            glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            timer.endPass();
        }
        timer.endFrame();
        glFinish();
        timer.collectFinished();
        EXPECT_EQ(namesOf(timer.rows()), frames[i]);
        for (const PassTimer::Row& row : timer.rows()) EXPECT_GE(row.milliseconds, 0.0) << row.name;
    }

    // Two frames drawn before a look: the newer one is shown.
    for (const char* name : {"older", "newer"}) {
        timer.beginFrame();
        timer.beginPass(name);
        timer.endPass();
        timer.endFrame();
    }
    glFinish();
    timer.collectFinished();
    EXPECT_EQ(namesOf(timer.rows()), std::vector<std::string>{"newer"});
}

}  // namespace
