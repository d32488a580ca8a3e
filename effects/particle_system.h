#pragma once

#include <cstdint>

#include "assets/texture_loader.h"
#include "core/vector_math.h"
#include <vector>

#include "gl/gl_functions.h"
#include "gl/program_source.h"

// What every particle effect reads: which array, its clock, the point size,
// the view and the scene's particle controls.
struct ParticleDraw {
    int arrayIndex = 0;  // 0: the large array, 1: the small one
    float time = 0.0f;
    float size = 1.0f;
    float tanHalfFov = 0.0f;
    float fade = 0.0f;
    float control1 = 0.0f;
    float control2 = 0.0f;
    float control3 = 0.0f;
    Mat4 modelMatrix;  // the view matrix of the frame
};

// Three point-particle effects drawn from two static vertex arrays: drift
// dots streaming along -z, a noise-shaped cloud, and soft textured squares
// that fade where they meet the scene. All motion is computed on the GPU.
class ParticleSystem : public GLFunctions {
public:
    static constexpr int largeCount = 10000;  // array 0
    static constexpr int smallCount = 500;    // array 1

    explicit ParticleSystem(GLProcLookup lookup);

    // A float in [0, 1) from the system's own generator.
    float nextRandom();

    // The three programs with what each is made of, in the order of building.
    std::vector<ProgramSlot> programSlots();

    // Builds the three programs and fills both arrays from the generator.
    void buildParticles();

    void drawDriftParticles(const ParticleDraw& draw, GLuint noiseTexture);
    void drawCloudParticles(const ParticleDraw& draw, Vec3 offset);
    void drawSoftParticles(const ParticleDraw& draw, GLuint texture1, GLuint depthTexture, Vec3 offset);

    TextureLoader textureLoader;  // unused, carried like every renderer's
    ShaderProgram driftProgram = 0;
    ShaderProgram cloudProgram = 0;
    ShaderProgram softProgram = 0;
    GLuint vertexArrays[2] = {};
    GLuint vertexBuffers[2] = {};
    uint32_t randomState = 0x188CF7ABu;

private:
    // Draws every point of an array with the blend and depth state the
    // effects share; point sprites for the drift and cloud particles.
    void drawPoints(int arrayIndex, bool pointSprites);
    void setCommonUniforms(ShaderProgram program, const ParticleDraw& draw);
};
