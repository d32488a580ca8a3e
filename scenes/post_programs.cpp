// Building the full-screen programs of the scenes and post passes.

#include "scene_shaders.h"  // generated from scenes/shaders
#include "scenes/scene_programs.h"

void createPostPrograms(GLFunctions& gl, ScenePrograms& programs, const LoadingStepDone& stepDone) {
    ScenePrograms& p = programs;
    struct Build {
        ShaderProgram& program;
        const char* vertex;
        const char* fragment;
    };
    const Build builds[] = {
        {p.noiseProgram, fullscreenVertexShader, noiseFragmentShader},
        {p.depthOfFieldProgram, fullscreenVertexShader, depthOfFieldFragmentShader},
        {p.fringeProgram, fullscreenVertexShader, fringeFragmentShader},
        {p.spectralProgram, fullscreenVertexShader, spectralFragmentShader},
        {p.brightProgram, fullscreenVertexShader, brightFragmentShader},
        {p.blurHorizontalProgram, fullscreenVertexShader, blurHorizontalFragmentShader},
        {p.blurVerticalProgram, fullscreenVertexShader, blurVerticalFragmentShader},
        {p.compositeProgram, fullscreenVertexShader, compositeFragmentShader},
        {p.ssaoProgram, fullscreenVertexShader, ssaoFragmentShader},
        {p.fxaaProgram, fullscreenVertexShader, fxaaFragmentShader},
        {p.tunnelProgram, sceneVertexShader, tunnelFragmentShader},
        {p.zoomProgram, sceneVertexShader, zoomFragmentShader},
        {p.tubesProgram, sceneVertexShader, tubesFragmentShader},
        {p.metaballProgram, sceneVertexShader, metaballsFragmentShader},
        {p.spheresProgram, sceneVertexShader, spheresFragmentShader},
        {p.latticeProgram, sceneVertexShader, latticeFragmentShader},
        {p.pictureProgram, sceneVertexShader, pictureFragmentShader},
    };
    const Build compositeVariants[] = {
        {p.compositePlainProgram, fullscreenVertexShader, compositePlainFragmentShader},
        {p.compositeLayerProgram, fullscreenVertexShader, compositeLayerFragmentShader},
    };
    for (const Build& build : builds) {
        gl.buildProgram(build.program, build.vertex, build.fragment, nullptr, false);
        if (&build.program == &p.compositeProgram) {
            for (const Build& variant : compositeVariants) {
                gl.buildProgram(variant.program, variant.vertex, variant.fragment, nullptr, false);
            }
        }
        if (stepDone) stepDone();
    }
}
