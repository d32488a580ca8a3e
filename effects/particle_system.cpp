/*
 * Draws three point-particle effects from two static vertex arrays that are filled once on the
 * CPU. buildParticles needs a current context and must run before any draw. It compiles the three
 * programs, then fills array 0 before array 1 from the one generator, so each array's points
 * depend on every nextRandom call made before it. Each draw method sets the shared uniforms, binds
 * its own inputs, then hands the array to drawPoints, which sets the blend and depth state and
 * draws every point.
 */
#include "effects/particle_system.h"

#include <cstring>

#include "core/screen_size.h"
#include "effects/projection.h"
#include "effect_shaders.h"  // generated from effects/shaders
#include "gl/uniforms.h"

namespace {

constexpr GLenum kPointSprite = 0x8861;  // GL_POINT_SPRITE of the compatibility profile

// Any index other than 0 selects the small array: index 1 draws 500 points and index 0 draws
// 10000.
int countOf(int arrayIndex) { return arrayIndex == 0 ? ParticleSystem::largeCount : ParticleSystem::smallCount; }

}  // namespace

void ParticleSystem::drawPoints(int arrayIndex, bool pointSprites) {
    // Additive, without writing depth; sprites test the depth buffer, the
    // soft particles compare with the scene depth themselves.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    if (pointSprites) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(GL_FALSE);
    if (pointSprites) {
        glEnable(GL_PROGRAM_POINT_SIZE);
        glEnable(kPointSprite);
    }
    glBindVertexArray(vertexArrays[arrayIndex]);
    glDrawArrays(GL_POINTS, 0, countOf(arrayIndex));
    // Blending is switched off and depth writes are turned back on for whatever draws next. The
    // depth test and the point-size and sprite switches are left as this call set them.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

ParticleSystem::ParticleSystem(GLProcLookup lookup) {
    load(lookup);
    textureLoader.load(lookup);
    randomState = 0x188CF7ABu;
}

float ParticleSystem::nextRandom() {
    // The state is multiplied modulo 2^32 and then mixed with two shifted copies of itself. Every
    // call advances it, so the values depend on how many were drawn before.
    randomState = randomState * 16807u;
    const uint32_t x = (randomState >> 4) ^ randomState ^ (randomState << 15);
    // Worked example: x = 0x80000000 gives x >> 9 = 0x00400000, so bits = 0x3FC00000, which is
    // 1.5, and the call returns 0.5.
    const uint32_t bits = (x >> 9) | 0x3F800000u;  // 1.0 to 2.0, x's top bits as mantissa
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value - 1.0f;
}

namespace {

const ProgramSource driftSource{"drift particles", &driftVertexShaderStage, &driftFragmentShaderStage};
const ProgramSource cloudSource{"cloud particles", &cloudVertexShaderStage, &cloudFragmentShaderStage};
const ProgramSource softSource{"soft particles", &softVertexShaderStage, &softFragmentShaderStage,
                               &softGeometryShaderStage};

}  // namespace

std::vector<ProgramSlot> ParticleSystem::programSlots() {
    return {{&driftSource, &driftProgram}, {&cloudSource, &cloudProgram}, {&softSource, &softProgram}};
}

void ParticleSystem::buildParticles() {
    for (const ProgramSlot& slot : programSlots()) ::buildProgram(*this, *slot.field, *slot.source);
    glBindTexture(GL_TEXTURE_2D, 0);

    for (int array = 0; array < 2; ++array) {
        const int count = countOf(array);
        // Each point is six floats, position then colour, 24 bytes, so the large array takes
        // 240000 bytes.
        const GLsizeiptr bytes = GLsizeiptr(count) * 24;
        glGenVertexArrays(1, &vertexArrays[array]);
        glBindVertexArray(vertexArrays[array]);
        glGenBuffers(1, &vertexBuffers[array]);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffers[array]);
        glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STATIC_DRAW);
        auto* data = static_cast<float*>(
            glMapBufferRange(GL_ARRAY_BUFFER, 0, bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
        for (int i = 0; i < count; ++i) {
            float x, y, z;
            // Rejection sampling keeps about pi/6, roughly 52 percent, of the cube's points, so a
            // point takes about two tries of three draws each. Example: draws of 0.75, 0.5 and 0.5
            // give (0.5, 0, 0), which is accepted.
            do {  // a point inside the unit ball
                x = 2.0f * nextRandom() - 1.0f;
                y = 2.0f * nextRandom() - 1.0f;
                z = 2.0f * nextRandom() - 1.0f;
            } while (x * x + y * y + z * z > 1.0f);
            // Each colour component lies in [0, 10), so it can go well above 1.
            const float r = 10.0f * nextRandom(), g = 10.0f * nextRandom(), b = 10.0f * nextRandom();
            // The values are drawn even when mapping returned null, so the generator advances the
            // same way and array 1 receives the same points either way.
            if (data != nullptr) {
                const float particle[6] = {x, y, z, r, g, b};
                std::memcpy(data + i * 6, particle, sizeof particle);
            }
        }
        glUnmapBuffer(GL_ARRAY_BUFFER);
        // Attribute 0 reads the position at byte 0 of each 24-byte point, and attribute 1 reads
        // the colour at byte 12.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(12));
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
    }
}

void ParticleSystem::setCommonUniforms(ShaderProgram program, const ParticleDraw& draw) {
    glUseProgram(program);
    const Mat4 projection =
        projectionMatrix(draw.tanHalfFov, static_cast<float>(screenWidth) / static_cast<float>(screenHeight));
    setUniform(*this, program, "time", draw.time);
    setUniform(*this, program, "size", draw.size);
    setUniform(*this, program, "fade", draw.fade);
    setUniform(*this, program, "control1", draw.control1);
    setUniform(*this, program, "control2", draw.control2);
    setUniform(*this, program, "control3", draw.control3);
    setUniformMatrix(*this, program, "modelMatrix", draw.modelMatrix.m);
    setUniformMatrix(*this, program, "projMatrix", projection.m);
}

void ParticleSystem::drawDriftParticles(const ParticleDraw& draw, GLuint noiseTexture) {
    setCommonUniforms(driftProgram, draw);
    bindSampler(*this, driftProgram, "noiseTexture", 0, GL_TEXTURE_2D, noiseTexture);
    drawPoints(draw.arrayIndex, true);
}

void ParticleSystem::drawCloudParticles(const ParticleDraw& draw, Vec3 offset) {
    setCommonUniforms(cloudProgram, draw);
    setUniform(*this, cloudProgram, "offset", offset.x, offset.y, offset.z);
    drawPoints(draw.arrayIndex, true);
}

void ParticleSystem::drawSoftParticles(const ParticleDraw& draw, GLuint texture1, GLuint depthTexture, Vec3 offset) {
    setCommonUniforms(softProgram, draw);
    setUniform(*this, softProgram, "offset", offset.x, offset.y, offset.z);
    setUniform(*this, softProgram, "resolution", static_cast<float>(screenWidth), static_cast<float>(screenHeight));
    bindSampler(*this, softProgram, "texture1", 0, GL_TEXTURE_2D, texture1);
    bindSampler(*this, softProgram, "depthTexture", 1, GL_TEXTURE_2D, depthTexture);
    // Unit 0 holds the particle image and unit 1 the scene depth. Passing false turns the depth
    // test off and skips the point-sprite switches.
    drawPoints(draw.arrayIndex, false);
}
