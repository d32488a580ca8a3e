// The post passes on small targets, against references computed here from
// the formulas.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/view_planes.h"
#include "gl/uniforms.h"
#include "support/gl_test_harness.h"
#include "scene_shaders.h"
#include "scenes/post_passes.h"

namespace {

using Pixels = std::vector<float>;

Pixels constantImage(int w, int h, float r, float g, float b, float a) {
    Pixels p(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < p.size(); i += 4) {
        p[i] = r;
        p[i + 1] = g;
        p[i + 2] = b;
        p[i + 3] = a;
    }
    return p;
}

const float* pixelAt(const Pixels& p, int w, int x, int y) { return &p[(static_cast<size_t>(y) * w + x) * 4]; }

float smoothstepRef(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float filmicRef(float x) {
    const float s = std::max(0.0f, x - 0.004f);
    return s * (6.2f * s + 0.5f) / (s * (6.2f * s + 1.7f) + 0.06f);
}

class PostPasses : public GLTest {
protected:
    ShaderProgram program(const char* fragment) { return buildFullscreenProgram(fragment); }
    RenderTarget target(int w, int h) {
        GLuint texture = 0;
        return makeTarget(w, h, GL_RGBA32F, texture);
    }
};

TEST_F(PostPasses, BrightPassKeepsWhatIsAboveThePointThree) {
    const float inputs[6] = {0.1f, 0.3f, 0.5f, 0.65f, 1.0f, 2.5f};
    Pixels in(6 * 4);
    for (int i = 0; i < 6; ++i) {
        in[i * 4] = inputs[i];
        in[i * 4 + 1] = inputs[i] * 0.5f;
        in[i * 4 + 2] = 0.0f;
    }
    const RenderTarget out = target(6, 1);
    runPass(program(brightFragmentShader), out, uploadFloatTexture(6, 1, in));
    const Pixels result = readPixels(out);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(result[i * 4], smoothstepRef(0.3f, 1.0f, inputs[i]), 1e-5f) << inputs[i];
        EXPECT_NEAR(result[i * 4 + 1], smoothstepRef(0.3f, 1.0f, inputs[i] * 0.5f), 1e-5f);
        EXPECT_EQ(result[i * 4 + 3], 1.0f);
    }
    EXPECT_EQ(result[0], 0.0f);   // at or below 0.3: nothing
    EXPECT_EQ(result[4], 0.0f);
    EXPECT_EQ(result[16], 1.0f);  // at or above 1.0: full
    EXPECT_EQ(result[20], 1.0f);
}

TEST_F(PostPasses, BlursAreTentsOf121) {
    struct Axis {
        const char* shader;
        int w, h;
    };
    const Axis axes[] = {{blurHorizontalFragmentShader, 41, 1}, {blurVerticalFragmentShader, 1, 41}};
    for (const Axis& axis : axes) {
        // An impulse in the middle spreads into weights 1..11..1 over 121.
        Pixels impulse = constantImage(axis.w, axis.h, 0, 0, 0, 0);
        impulse[20 * 4] = 121.0f;
        const RenderTarget out = target(axis.w, axis.h);
        runPass(program(axis.shader), out, uploadFloatTexture(axis.w, axis.h, impulse));
        const Pixels result = readPixels(out);
        for (int i = 0; i < 41; ++i) {
            const int k = std::abs(i - 20);
            EXPECT_NEAR(result[i * 4], k <= 10 ? 11.0f - k : 0.0f, 1e-4f) << "tap " << i;
        }
        // A constant stays constant, also at the clamped borders.
        runPass(program(axis.shader), out, uploadFloatTexture(axis.w, axis.h, constantImage(axis.w, axis.h, 0.3f, 0.6f, 0.9f, 0)));
        const Pixels constant = readPixels(out);
        for (size_t i = 0; i < constant.size(); i += 4) {
            ASSERT_NEAR(constant[i], 0.3f, 1e-5f);
            ASSERT_NEAR(constant[i + 2], 0.9f, 1e-5f);
        }
    }
}

TEST_F(PostPasses, NoiseIsFixedDecorrelatedAndFollowsTheFormula) {
    GLuint texture = 0;
    const RenderTarget out = makeTarget(256, 256, GL_RGBA8, texture);
    const ShaderProgram noise = program(noiseFragmentShader);
    runPass(noise, out);
    const Pixels first = readPixels(out);
    runPass(noise, out);
    EXPECT_EQ(readPixels(out), first) << "the same values on every run";

    // Channel correlations close to zero, means close to one half.
    double mean[3] = {}, cross[3] = {}, square[3] = {};
    const size_t n = 256 * 256;
    for (size_t i = 0; i < n; ++i) {
        for (int c = 0; c < 3; ++c) mean[c] += first[i * 4 + c] / n;
    }
    for (size_t i = 0; i < n; ++i) {
        for (int c = 0; c < 3; ++c) {
            const double a = first[i * 4 + c] - mean[c], b = first[i * 4 + (c + 1) % 3] - mean[(c + 1) % 3];
            cross[c] += a * b;
            square[c] += a * a;
        }
    }
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(mean[c], 0.5, 0.02);
        EXPECT_LT(std::fabs(cross[c] / std::sqrt(square[c] * square[(c + 1) % 3])), 0.05) << "channels " << c;
    }

    // Each channel is uniform over 0..1: eight bins within 10% of an eighth.
    // (Values cannot be compared with a CPU evaluation of the formula: the
    // hash multiplies the GPU's sine error by 43758.)
    for (int c = 0; c < 3; ++c) {
        int bins[8] = {};
        for (size_t i = 0; i < n; ++i) ++bins[std::min(7, int(first[i * 4 + c] * 8.0f))];
        for (int bin : bins) EXPECT_NEAR(bin, n / 8.0, n / 80.0) << "channel " << c;
    }
}

TEST_F(PostPasses, FringeTakesEachChannelWhereItsSampleFalls) {
    // A single white texel; each output pixel gathers six samples at the
    // positions the formula gives. Nearest sampling makes the reference exact.
    const int w = 64, h = 40;
    Pixels in = constantImage(w, h, 0, 0, 0, 0);
    const int dotX = 50, dotY = 30;
    float* dot = &in[(static_cast<size_t>(dotY) * w + dotX) * 4];
    dot[0] = dot[1] = dot[2] = 1.0f;
    const RenderTarget out = target(w, h);
    runPass(program(fringeFragmentShader), out, uploadFloatTexture(w, h, in));
    const Pixels result = readPixels(out);

    auto sample = [&](float u, float v, float k) {
        const float ax = 1.0f, ay = float(w) / float(h);
        const float qx = (u - 0.5f) * ax, qy = (v - 0.5f) * ay;
        const float rho = std::sqrt(qx * qx + qy * qy);
        const float sx = 0.5f + qx / rho * rho * (1.0f + 0.01f * k * rho) / ax;
        const float sy = 0.5f + qy / rho * rho * (1.0f + 0.01f * k * rho) / ay;
        const int tx = std::clamp(int(std::floor(sx * w)), 0, w - 1), ty = std::clamp(int(std::floor(sy * h)), 0, h - 1);
        return pixelAt(in, w, tx, ty);
    };
    int mismatches = 0, lit = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
            float r = sample(u, v, -3)[0];
            float g = 0, b = 0;
            const float* s = sample(u, v, -5);
            r += 0.1f * (s[0] + s[1]);
            g += 0.1f * (s[0] + s[1]);
            g += sample(u, v, 0)[1];
            s = sample(u, v, -1);
            g += 0.1f * (s[1] + s[2]);
            b += 0.1f * (s[1] + s[2]);
            b += sample(u, v, 3)[2];
            s = sample(u, v, 5);
            r += 0.1f * (s[0] + s[2]);
            b += 0.1f * (s[0] + s[2]);
            const float* p = pixelAt(result, w, x, y);
            const bool same = std::fabs(p[0] - r * 0.8f) < 1e-4f && std::fabs(p[1] - g * 0.8f) < 1e-4f &&
                              std::fabs(p[2] - b * 0.8f) < 1e-4f;
            mismatches += !same;
            lit += (p[0] + p[1] + p[2]) > 0.0f;
        }
    }
    // Texel-boundary rounding may move a sample by one texel in rare pixels.
    EXPECT_LE(mismatches, 3);
    EXPECT_GE(lit, 2) << "the dot lands somewhere";
}

// The depth-buffer value of a point at view distance v.
float depthForDistance(float v) { return (farPlane - farPlane * nearPlane / v) / (farPlane - nearPlane); }

// Ambient occlusion from its formulas, for one pixel of a depth image (w x h,
// bottom row first) sampled as the pass samples it: nearest texel, clamped.
class OcclusionReference {
public:
    OcclusionReference(const std::vector<float>& depth, int w, int h) : depth_(depth), w_(w), h_(h) {}

    float grey(int x, int y) const {
        const float u = (x + 0.5f) / w_, v = (y + 0.5f) / h_;
        // The jitter: 0.0003 times the pair of sine hashes of the pixel.
        const float jx = 0.0003f * (hash(u, v) * 2.0f - 1.0f), jy = 0.0003f * (hash(v, u) * 2.0f - 1.0f);
        const float d = linear(u, v);
        const float stepX = 1.0f / w_ / std::clamp(d, 0.25f, 1.0f) + jx * (1.0f - jx);
        const float stepY = 1.0f / h_ / std::clamp(d, 0.25f, 1.0f) + jy * (1.0f - jy);
        float ao = 0.0f;
        if (d < 0.9f) {
            // 17 taps on a spiral: the angle turns by pi (3 - sqrt 5) and the
            // radius grows as sqrt(1 - k) while k falls from 1 - 1/32 by 1/16.
            const float turn = 3.14159265f * (3.0f - std::sqrt(5.0f));
            for (int tap = 0; tap <= 16; ++tap) {
                const float angle = turn * tap, k = 1.0f - 1.0f / 32.0f - tap / 16.0f;
                const float r = std::sqrt(1.0f - k);
                ao += tapAt(u, v, std::cos(angle) * r * stepX, std::sin(angle) * r * stepY, d);
            }
        }
        const float grey = 1.0f - ao / 16.0f;
        const float view = farPlane * nearPlane / (farPlane - depthAt(u, v) * (farPlane - nearPlane));
        const float fade = std::clamp(view / farPlane, 0.0f, 1.0f);
        return grey + (1.0f - grey) * fade;
    }

private:
    static float hash(float a, float b) {
        const float x = std::sin(a * 12.9898f + b * 78.233f) * 43758.5f;
        return x - std::floor(x);
    }
    float depthAt(float u, float v) const {
        const int x = std::clamp(int(std::floor(u * w_)), 0, w_ - 1), y = std::clamp(int(std::floor(v * h_)), 0, h_ - 1);
        return depth_[size_t(y) * w_ + x];
    }
    // 2 near / (far + near - D (far - near)): 1 at the far plane.
    float linear(float u, float v) const {
        return 2.0f * nearPlane / (farPlane + nearPlane - depthAt(u, v) * (farPlane - nearPlane));
    }
    // How much d1 lies behind d2, on the scale of the taps: a narrow bell
    // below the threshold 0.4 (in hundredths), a wide one above it, which
    // also marks the tap as seeing something in front.
    static float compare(float d1, float d2, bool& inFront) {
        const float difference = (d1 - d2) * 100.0f;
        float width = 2.0f;
        if (difference < 0.4f) {
            width = 0.3f;
        } else {
            inFront = true;
        }
        return std::pow(2.7182f, -2.0f * (difference - 0.4f) * (difference - 0.4f) / (width * width));
    }
    // A tap reaches (1 - d) 3 times the offset either way; the far side is
    // looked at only when the near side sees something in front.
    float tapAt(float u, float v, float dx, float dy, float d) const {
        const float reach = (1.0f - d) * 3.0f;
        bool inFront = false;
        float t = compare(d, linear(u + dx * reach, v + dy * reach), inFront);
        if (inFront) t += (1.0f - t) * compare(linear(u - dx * reach, v - dy * reach), d, inFront);
        return t;
    }

    const std::vector<float>& depth_;
    int w_, h_;
};

TEST_F(PostPasses, OcclusionMatchesItsFormulasOnFlatAndShapedDepths) {
    const int w = 32, h = 24;
    const ShaderProgram ssao = program(ssaoFragmentShader);
    // Flat surfaces at several distances, and a floor running from 1.5 to 30
    // units away with a block standing on it at 1.2 and a step up to a wall:
    // taps that see nearer depths beside them, on one side or both.
    std::vector<float> floorWithBlock(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float distance = 1.5f + 28.5f * y / (h - 1);
            if (x >= 10 && x < 16 && y >= 4 && y < 12) distance = 1.2f;
            if (x >= 24) distance = std::min(distance, 6.0f);
            floorWithBlock[size_t(y) * w + x] = depthForDistance(distance);
        }
    }
    struct Case {
        const char* name;
        std::vector<float> depth;
    };
    std::vector<Case> cases = {{"floor with a block", floorWithBlock}};
    for (float distance : {1.0f, 20.0f, 60.0f, 99.0f}) {
        cases.push_back({"flat", std::vector<float>(size_t(w) * h, depthForDistance(distance))});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(" at ") + std::to_string(c.depth[0]));
        Pixels rgba(c.depth.size() * 4, 1.0f);
        for (size_t i = 0; i < c.depth.size(); ++i) rgba[i * 4] = c.depth[i];
        const GLuint depthTexture = uploadFloatTexture(w, h, rgba);
        gl.glUseProgram(ssao);
        bindSampler(gl, ssao, "depthBuffer", 1, GL_TEXTURE_2D, depthTexture);
        const RenderTarget out = target(w, h);
        runPass(ssao, out);
        const Pixels result = readPixels(out);

        const OcclusionReference reference(c.depth, w, h);
        int mismatches = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const float expected = reference.grey(x, y), seen = pixelAt(result, w, x, y)[0];
                if (std::fabs(seen - expected) > 1e-4f && ++mismatches <= 3) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << seen << ", expected " << expected;
                }
            }
        }
        // A tap that lands within a rounding step of a texel edge may read the
        // neighbour in one of the two.
        EXPECT_LE(mismatches, w * h / 100);
    }
    // Beyond linear depth 0.9 (the far part of a scene and every miss): white.
    const GLuint far = uploadFloatTexture(w, h, constantImage(w, h, 1.0f, 0, 0, 1));
    gl.glUseProgram(ssao);
    bindSampler(gl, ssao, "depthBuffer", 1, GL_TEXTURE_2D, far);
    const RenderTarget out = target(w, h);
    runPass(ssao, out);
    for (float v : readPixels(out)) ASSERT_EQ(v, 1.0f);
}

TEST_F(PostPasses, DepthOfFieldBlursAwayFromTheFocus) {
    const int w = 16, h = 12;
    const ShaderProgram dof = program(depthOfFieldFragmentShader);
    const GLuint colour = uploadFloatTexture(w, h, constantImage(w, h, 0.2f, 0.4f, 0.6f, 1));
    struct Case {
        float distance;
        float expectedBlur;
    };
    // At the focal distance (5 m) nothing blurs; at 50 m with f/50 the blur is
    // |a - b| * c from the thin-lens formulas.
    const float f = 35.0f, p = 5000.0f, e = 50000.0f;
    const float blurAt50 = std::fabs(e * f / (e - f) - p * f / (p - f)) * (p - f) / (p * 50.0f * 0.03f);
    const Case cases[] = {{5.0f, 0.0f}, {50.0f, blurAt50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        const GLuint depth = uploadFloatTexture(w, h, constantImage(w, h, depthForDistance(c.distance), 0, 0, 1));
        gl.glUseProgram(dof);
        bindSampler(gl, dof, "depthBuffer", 1, GL_TEXTURE_2D, depth);
        setUniform(gl, dof, "focalDepth", 5.0f);
        setUniform(gl, dof, "fstop", 50.0f);
        const RenderTarget out = target(w, h);
        runPass(dof, out, colour);
        const Pixels result = readPixels(out);
        for (size_t i = 0; i < result.size(); i += 4) {
            // A constant, dim colour stays itself whether blurred or not.
            ASSERT_NEAR(result[i], 0.2f, 1e-5f);
            ASSERT_NEAR(result[i + 2], 0.6f, 1e-5f);
            ASSERT_NEAR(result[i + 3], c.expectedBlur, 2e-3f) << "blur in alpha";
        }
    }
    EXPECT_GT(blurAt50, 0.1f);
}

// The composite with neutral inputs: a constant scene, white occlusion,
// nothing else. Reads a pixel near the centre, where the vignette is 1 (the
// exact centre has no direction for the lens halo).
class Composite : public PostPasses {
protected:
    void SetUp() override {
        PostPasses::SetUp();
        composite = program(compositeFragmentShader);
        black = uploadFloatTexture(1, 1, {0, 0, 0, 0});
        white = uploadFloatTexture(1, 1, {1, 1, 1, 1});
    }

    // Runs the composite on an 8 x 8 target and returns pixel (4, 4).
    std::vector<float> centre(GLuint scene, GLuint post, GLuint dofImage, GLuint overlayImage, float overlayAmount,
                              float dofSwitch, float disableSwitch) {
        gl.glUseProgram(composite);
        setUniform(gl, composite, "time", 1.0f);
        setUniform(gl, composite, "distort", 0.0f);
        setUniform(gl, composite, "DOFdisable", dofSwitch);
        setUniform(gl, composite, "disable", disableSwitch);
        setUniform(gl, composite, "overlay", overlayAmount);
        // In the chain's unit order: scene, dirt, sun, the three bloom
        // levels, layer, occlusion (white: none), depth of field, overlay.
        const GLuint textures[10] = {scene, black, black, black, black, black, post, white, dofImage, overlayImage};
        for (int unit = 0; unit < 10; ++unit) {
            bindSampler(gl, composite, compositeInputs[unit].sampler, unit, GL_TEXTURE_2D, textures[unit]);
        }
        gl.glActiveTexture(GL_TEXTURE0);
        const RenderTarget out = target(8, 8);
        gl.glUseProgram(composite);
        setUniform(gl, composite, "resolution", 8.0f, 8.0f);
        drawPass(gl, out, GL_COLOR_ATTACHMENT0, overwritePass, triangle.vertexArray);
        const Pixels result = readPixels(out);
        const float* p = pixelAt(result, 8, 4, 4);
        return {p[0], p[1], p[2], p[3]};
    }

    // The scene and the overlay layer have the window's size in the chain
    // (the composite reads a pixel's own texel of each).
    GLuint frameSized(float r, float g, float b, float a) {
        return uploadFloatTexture(8, 8, constantImage(8, 8, r, g, b, a));
    }

    ShaderProgram composite = 0;
    GLuint black = 0, white = 0;
};

TEST_F(Composite, ToneCurveOfTheScene) {
    for (float value : {0.0f, 0.004f, 0.1f, 0.5f, 2.0f, 50.0f}) {
        const GLuint scene = frameSized(value, value, value, 1);
        const std::vector<float> c = centre(scene, black, black, black, 0.0f, 0.0f, 1.0f);
        EXPECT_NEAR(c[0], filmicRef(value), 1e-4f) << value;
        EXPECT_NEAR(c[3], std::sqrt(filmicRef(value)), 1e-4f) << "alpha carries sqrt(luma)";
    }
    const GLuint zero = frameSized(0.004f, 0.004f, 0.004f, 1);
    EXPECT_EQ(centre(zero, black, black, black, 0.0f, 0.0f, 1.0f)[0], 0.0f);
    const GLuint huge = frameSized(1000, 1000, 1000, 1);
    EXPECT_NEAR(centre(huge, black, black, black, 0.0f, 0.0f, 1.0f)[0], 1.0f, 0.002f);
}

TEST_F(Composite, OverlayBlendAndSwitches) {
    const GLuint scene = frameSized(0.1f, 0.3f, 2.0f, 1);
    const float o[3] = {filmicRef(0.1f), filmicRef(0.3f), filmicRef(2.0f)};
    const GLuint grey = uploadFloatTexture(1, 1, {0.5f, 0.5f, 0.5f, 1});
    const GLuint bright = uploadFloatTexture(1, 1, {0.8f, 0.8f, 0.8f, 1});

    // overlay 0: no effect whatever the image; a mid-grey image is neutral at 1.
    std::vector<float> c = centre(scene, black, black, bright, 0.0f, 0.0f, 1.0f);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(c[i], o[i], 1e-4f);
    c = centre(scene, black, black, grey, 1.0f, 0.0f, 1.0f);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(c[i], o[i], 1e-4f);
    // overlay 1 with 0.8: 2*O*y below one half, 1 - 2(1 - O)(1 - y) above.
    c = centre(scene, black, black, bright, 1.0f, 0.0f, 1.0f);
    for (int i = 0; i < 3; ++i) {
        const float expected = o[i] < 0.5f ? 2.0f * o[i] * 0.8f : 1.0f - 2.0f * (1.0f - o[i]) * 0.2f;
        EXPECT_NEAR(c[i], expected, 1e-4f) << i;
    }

    // The depth-of-field image counts only with DOFdisable exactly 1.
    const GLuint dof = uploadFloatTexture(1, 1, {0.5f, 0.0f, 0.0f, 0.5f});
    EXPECT_NEAR(centre(scene, black, dof, black, 0.0f, 0.0f, 1.0f)[1], o[1], 1e-4f);
    EXPECT_NEAR(centre(scene, black, dof, black, 0.0f, 0.5f, 1.0f)[1], o[1], 1e-4f);
    EXPECT_NEAR(centre(scene, black, dof, black, 0.0f, 1.0f, 1.0f)[0], filmicRef(0.5f), 1e-4f);

    // disable below 1: the overlay layer exactly, all four channels.
    const GLuint layer = frameSized(0.25f, 0.5f, 0.75f, 0.3f);
    c = centre(scene, layer, black, black, 1.0f, 1.0f, 0.0f);
    EXPECT_EQ(c, (std::vector<float>{0.25f, 0.5f, 0.75f, 0.3f}));
}

// A different smooth pattern per seed, bright enough in places to light the
// bloom, flare and dirt terms and to cross the overlay blend's one half.
Pixels patternImage(int w, int h, int seed) {
    Pixels p(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float* q = &p[(static_cast<size_t>(y) * w + x) * 4];
            for (int c = 0; c < 4; ++c) {
                const float phase = 0.37f * float(seed * 4 + c);
                q[c] = 0.5f + 0.5f * std::sin(0.41f * float(x) * (1 + c) + 0.23f * float(y) * (seed + 1) + phase);
            }
            q[0] *= 1.5f;  // some scene values above 1
        }
    }
    return p;
}

// The specialised composites against the general one, whole images with
// every input patterned: each variant must give exactly what the general
// program gives for the switches it stands for (the post chain picks it for
// whole frames with those switches).
TEST_F(Composite, VariantsGiveWhatTheGeneralProgramGivesForTheirSwitches) {
    const int w = 48, h = 27;
    std::vector<GLuint> inputs;
    for (int i = 0; i < 10; ++i) inputs.push_back(uploadFloatTexture(w, h, patternImage(w, h, i)));
    const RenderTarget out = target(w, h);
    struct Switches {
        float distort, dof, disable;
    };
    auto run = [&](ShaderProgram program, Switches on) {
        gl.glUseProgram(program);
        setUniform(gl, program, "time", 7.3f);
        setUniform(gl, program, "distort", on.distort);
        setUniform(gl, program, "DOFdisable", on.dof);
        setUniform(gl, program, "disable", on.disable);
        setUniform(gl, program, "overlay", 0.6f);
        setUniform(gl, program, "resolution", float(w), float(h));
        for (int i = 0; i < 10; ++i) {
            bindSampler(gl, program, compositeInputs[i].sampler, i, GL_TEXTURE_2D, inputs[size_t(i)]);
        }
        gl.glActiveTexture(GL_TEXTURE0);
        drawPass(gl, out, GL_COLOR_ATTACHMENT0, overwritePass, triangle.vertexArray);
        return readPixels(out);
    };

    // Each variant against the general program for the switches it stands
    // for, and the switch it leaves out must make a difference there, so
    // that the comparison can tell.
    struct Variant {
        const char* name;
        const char* fragment;
        Switches on;
        Switches leftOut;  // the same but for one switch the variant drops
    };
    const Variant variants[] = {
        {"plain frame", compositePlainFragmentShader, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 1.0f}},
        {"plain frame", compositePlainFragmentShader, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f}},
        {"film frame", compositeFilmFragmentShader, {1.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}},
        {"focus frame", compositeFocusFragmentShader, {0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}},
    };
    for (const Variant& v : variants) {
        const Pixels general = run(composite, v.on);
        EXPECT_EQ(run(program(v.fragment), v.on), general) << v.name;
        EXPECT_NE(run(composite, v.leftOut), general) << v.name;
    }

    // A scene at the far depth everywhere leaves a white occlusion image: the
    // flat frame's variant against the general program with one; the
    // patterned image makes a difference. (With another constant the two may
    // differ in the last bit: the compiler may sum the weights of the
    // variant's repeated tap first.)
    const ShaderProgram flat = program(compositeFlatFragmentShader);
    const Switches plainFrame{0.0f, 0.0f, 1.0f};
    const GLuint patternedOcclusion = inputs[7];
    inputs[7] = uploadFloatTexture(w / 2, h / 2, constantImage(w / 2, h / 2, 1.0f, 1.0f, 1.0f, 1.0f));
    const Pixels whiteOcclusion = run(composite, plainFrame);
    EXPECT_EQ(run(flat, plainFrame), whiteOcclusion);
    inputs[7] = patternedOcclusion;
    EXPECT_NE(run(composite, plainFrame), whiteOcclusion);

    // Post-processing off: the layer alone, whatever the other switches say.
    const ShaderProgram layer = program(compositeLayerFragmentShader);
    for (Switches on : {Switches{0.0f, 0.0f, 0.0f}, Switches{1.0f, 1.0f, 0.0f}}) {
        EXPECT_EQ(run(layer, on), run(composite, on)) << "distort " << on.distort << ", depth of field " << on.dof;
    }
}

TEST_F(PostPasses, SpectralPassIsOpaqueAndZoomsAlone) {
    const int w = 40, h = 30;
    Pixels gradient(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float* p = &gradient[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = float(x) / w;
            p[1] = float(y) / h;
            p[2] = 0.5f;
            p[3] = 0.25f;
        }
    }
    const GLuint input = uploadFloatTexture(w, h, gradient);
    const ShaderProgram spectral = program(spectralFragmentShader);
    const RenderTarget out = target(w, h);

    gl.glUseProgram(spectral);
    setUniform(gl, spectral, "time", 3.0f);
    setUniform(gl, spectral, "disable", 1.0f);
    runPass(spectral, out, input);
    const Pixels bent = readPixels(out);
    for (size_t i = 0; i < bent.size(); i += 4) ASSERT_EQ(bent[i + 3], 1.0f);

    gl.glUseProgram(spectral);
    setUniform(gl, spectral, "disable", 0.0f);
    runPass(spectral, out, input);
    const Pixels zoomed = readPixels(out);
    // The zoom: e = (uv - (1 - a)) / (a - (1 - a)) with a the bend of (1, 1).
    const float k = 75.0f * 20.0f / w;
    const float bendOfCorner = 0.5f * (1.0f + (0.1f * k * 2.0f - 0.025f * k * 4.0f)) + 0.5f;
    for (int y : {0, 15, 29}) {
        for (int x : {0, 20, 39}) {
            const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
            const float ex = std::clamp((u - (1 - bendOfCorner)) / (2 * bendOfCorner - 1), 0.0f, 1.0f);
            const float ey = std::clamp((v - (1 - bendOfCorner)) / (2 * bendOfCorner - 1), 0.0f, 1.0f);
            const int tx = std::min(int(ex * w), w - 1), ty = std::min(int(ey * h), h - 1);
            const float* p = pixelAt(zoomed, w, x, y);
            EXPECT_FLOAT_EQ(p[0], float(tx) / w) << x << "," << y;
            EXPECT_FLOAT_EQ(p[1], float(ty) / h) << x << "," << y;
            EXPECT_EQ(p[3], 0.25f);
        }
    }

    // The variant for frames with post-processing off gives the same image
    // to the bit, at this size and at one where the zoom's texel positions
    // fall elsewhere.
    const ShaderProgram zoomOnly = program(spectralZoomFragmentShader);
    runPass(zoomOnly, out, input);
    EXPECT_EQ(readPixels(out), zoomed);
    const RenderTarget odd = target(37, 23);
    const auto oddPass = [&](ShaderProgram p) {
        runPass(p, odd, input);
        return readPixels(odd);
    };
    EXPECT_EQ(oddPass(zoomOnly), oddPass(spectral));  // still with disable 0
}

TEST_F(PostPasses, FxaaLeavesFlatLumaAloneAndSmoothsAStaircase) {
    const int w = 32, h = 32;
    const ShaderProgram fxaa = program(fxaaFragmentShader);
    // Alpha 1 everywhere (as after the spectral pass): nothing changes.
    Pixels colours(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < colours.size(); i += 4) {
        colours[i] = float(i % 97) / 97.0f;
        colours[i + 1] = float(i % 13) / 13.0f;
        colours[i + 2] = 0.5f;
        colours[i + 3] = 1.0f;
    }
    const RenderTarget out = target(w, h);
    runPass(fxaa, out, uploadFloatTexture(w, h, colours));
    EXPECT_EQ(readPixels(out), colours);

    // A hard staircase edge in luma (alpha) gets intermediate values along
    // it; pixels far from the edge keep theirs.
    Pixels stairs(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float v = x > 8 + y / 4 ? 1.0f : 0.0f;
            float* p = &stairs[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = p[1] = p[2] = p[3] = v;
        }
    }
    GLuint linearInput = uploadFloatTexture(w, h, stairs);
    glBindTexture(GL_TEXTURE_2D, linearInput);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    runPass(fxaa, out, linearInput);
    const Pixels smoothed = readPixels(out);
    int blended = 0;
    for (int y = 2; y < h - 2; ++y) {
        for (int x = 0; x < w; ++x) {
            const float* p = pixelAt(smoothed, w, x, y);
            const int edge = 8 + y / 4;
            if (x < edge - 2 || x > edge + 3) {
                EXPECT_EQ(p[0], stairs[(static_cast<size_t>(y) * w + x) * 4]) << x << "," << y;
            }
            blended += p[0] > 0.02f && p[0] < 0.98f;
            EXPECT_EQ(p[3], stairs[(static_cast<size_t>(y) * w + x) * 4 + 3]) << "alpha is the centre luma";
        }
    }
    EXPECT_GT(blended, h / 2);
}

}  // namespace
