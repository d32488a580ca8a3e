#pragma once

#include "core/screen_size.h"
#include "demo/demo.h"
#include "platform/window.h"
#include "support/gl_test_harness.h"

// A GL suite that shares one initialised Demo rendering at Width x Height.
// The size is process-wide, so the suite puts back the demo's default size
// when it ends, for the suites after it.
template <int Width, int Height>
class DemoGLTest : public GLTest {
public:
    static void SetUpTestSuite() {
        GLTest::SetUpTestSuite();
        screenWidth = Width;
        screenHeight = Height;
        demo = new Demo(platform::glProcAddress);
        demo->init(nullptr);
    }
    static void TearDownTestSuite() {
        delete demo;
        demo = nullptr;
        screenWidth = 1280;
        screenHeight = 720;
        GLTest::TearDownTestSuite();
    }

protected:
    inline static Demo* demo = nullptr;
};
