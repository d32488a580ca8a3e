// Building the full-screen programs of the scenes and post passes.

#include "scene_shaders.h"  // generated from scenes/shaders
#include "scenes/scene_programs.h"

void createPostPrograms(GLFunctions& gl, ScenePrograms& programs, const LoadingStepDone& stepDone) {
    ScenePrograms& p = programs;
    // One loading step ends after each program, except that the composite's
    // variants share the composite's step.
    struct Build {
        ShaderProgram& program;
        const char* vertex;
        const char* fragment;
        bool endsStep = true;
    };
    const Build builds[] = {
        {p.noiseProgram, fullscreenVertexShader, noiseFragmentShader},
        {p.depthOfFieldProgram, fullscreenVertexShader, depthOfFieldFragmentShader},
        {p.fringeProgram, fullscreenVertexShader, fringeFragmentShader},
        {p.spectralProgram, fullscreenVertexShader, spectralFragmentShader},
        {p.brightProgram, fullscreenVertexShader, brightFragmentShader},
        {p.blurHorizontalProgram, fullscreenVertexShader, blurHorizontalFragmentShader},
        {p.blurVerticalProgram, fullscreenVertexShader, blurVerticalFragmentShader},
        {p.compositeProgram, fullscreenVertexShader, compositeFragmentShader, false},
        {p.compositePlainProgram, fullscreenVertexShader, compositePlainFragmentShader, false},
        {p.compositeLayerProgram, fullscreenVertexShader, compositeLayerFragmentShader},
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
    for (const Build& build : builds) {
        gl.buildProgram(build.program, build.vertex, build.fragment, nullptr, false);
        if (build.endsStep && stepDone) stepDone();
    }
}
