// Every float target of the frame stays finite, at the usual window size and
// at one whose sizes are odd, so that some pass has an exact centre pixel
// (both sizes odd at full size for the composite, and at half size for the
// fringe): no pow() of a negative base, no normalised zero vector.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/screen_size.h"
#include "demo/demo.h"
#include "support/gl_test_harness.h"
#include "platform/window.h"

namespace {

using FiniteTargets = GLTest;

struct Texture {
    const char* name;
    GLuint texture;
};

// The first pixel of a texture that is not finite, or -1.
long firstNonFinite(GLuint texture) {
    GLint width = 0, height = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<float> texels(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    for (size_t i = 0; i < texels.size(); ++i) {
        if (!std::isfinite(texels[i])) return long(i / 4);
    }
    return -1;
}

TEST_F(FiniteTargets, NoNaNOrInfinityInAnyTargetAtOddAndUsualSizes) {
    // Two moments of each scene, in the order they play: 3, 7, 5, 4, 6, 1, 2.
    const float moments[] = {1.0f,   20.0f,  31.5f,  37.0f,  40.0f,  55.0f,  63.0f,
                             75.0f,  80.0f,  120.0f, 139.0f, 155.0f, 162.0f, 185.0f};
    const int sizes[][2] = {{643, 363}, {1280, 720}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
        screenWidth = static_cast<int16_t>(size[0]);
        screenHeight = static_cast<int16_t>(size[1]);
        Demo demo(platform::glProcAddress);
        demo.init(nullptr);
        const RenderTargets& t = demo.renderTargets();
        // Every colour image of the targets (the depth is not read as colour).
        std::vector<Texture> textures;
        for (const RenderTextureEntry& entry : renderTextureList) {
            if (entry.texture != &RenderTargets::sceneDepth) textures.push_back({entry.name, t.*entry.texture});
        }
        for (float moment : moments) {
            // Frames in playing order: the feedback of the last one (the
            // fringe image, the trails) is part of what is checked.
            demo.frame(moment);
            for (const Texture& texture : textures) {
                const long pixel = firstNonFinite(texture.texture);
                EXPECT_EQ(pixel, -1) << texture.name << " at t = " << moment << " (scene " << demo.timeline().sceneId
                                     << "), pixel " << pixel;
            }
        }
    }
    screenWidth = 1280;
    screenHeight = 720;
}

}  // namespace
