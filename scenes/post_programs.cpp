// Building the Demo's full-screen programs.

#include "app/demo_window.h"
#include "scene_shaders.h"  // generated from scenes/shaders
#include "timeline/demo.h"

void Demo::createPostPrograms(DemoWindow& window) {
    struct Build {
        ShaderProgram& program;
        const char* vertex;
        const char* fragment;
    };
    const Build builds[] = {
        {noiseProgram, fullscreenVertexShader, noiseFragmentShader},
        {depthOfFieldProgram, fullscreenVertexShader, depthOfFieldFragmentShader},
        {fringeProgram, fullscreenVertexShader, fringeFragmentShader},
        {spectralProgram, fullscreenVertexShader, spectralFragmentShader},
        {brightProgram, fullscreenVertexShader, brightFragmentShader},
        {blurHorizontalProgram, fullscreenVertexShader, blurHorizontalFragmentShader},
        {blurVerticalProgram, fullscreenVertexShader, blurVerticalFragmentShader},
        {compositeProgram, fullscreenVertexShader, compositeFragmentShader},
        {ssaoProgram, fullscreenVertexShader, ssaoFragmentShader},
        {fxaaProgram, fullscreenVertexShader, fxaaFragmentShader},
        {tunnelProgram, sceneVertexShader, tunnelFragmentShader},
        {zoomProgram, sceneVertexShader, zoomFragmentShader},
        {tubesProgram, sceneVertexShader, tubesFragmentShader},
        {metaballProgram, sceneVertexShader, metaballsFragmentShader},
        {spheresProgram, sceneVertexShader, spheresFragmentShader},
        {latticeProgram, sceneVertexShader, latticeFragmentShader},
        {pictureProgram, sceneVertexShader, pictureFragmentShader},
    };
    for (const Build& build : builds) {
        buildProgram(build.program, build.vertex, build.fragment, nullptr, false);
        loadingStepDone(window);
    }
}
