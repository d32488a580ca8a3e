#pragma once

#include "core/loading_progress.h"
#include <vector>

#include "gl/gl_functions.h"
#include "gl/program_source.h"

// The 17 full-screen programs: the post passes, then the scene passes; and
// variants of the composite and the spectral pass for frames whose switches
// allow them (post_chain.h picks a frame's).
struct ScenePrograms {
    ShaderProgram noiseProgram = 0;
    ShaderProgram depthOfFieldProgram = 0;
    ShaderProgram fringeProgram = 0;
    ShaderProgram spectralProgram = 0;
    ShaderProgram spectralZoomProgram = 0;  // post-processing off: the zoom alone
    ShaderProgram brightProgram = 0;
    ShaderProgram blurHorizontalProgram = 0;
    ShaderProgram blurVerticalProgram = 0;
    ShaderProgram compositeProgram = 0;
    ShaderProgram compositeFilmProgram = 0;   // depth of field off
    ShaderProgram compositeFocusProgram = 0;  // film distortion off
    ShaderProgram compositePlainProgram = 0;  // film distortion and depth of field off
    ShaderProgram compositeFlatProgram = 0;   // the same, the scene at the far depth everywhere
    ShaderProgram compositeLayerProgram = 0;  // post-processing off: the overlay layer alone
    ShaderProgram ssaoProgram = 0;
    ShaderProgram fxaaProgram = 0;
    ShaderProgram tunnelProgram = 0;
    ShaderProgram zoomProgram = 0;
    ShaderProgram tubesProgram = 0;
    ShaderProgram metaballProgram = 0;
    ShaderProgram spheresProgram = 0;
    ShaderProgram latticeProgram = 0;
    ShaderProgram pictureProgram = 0;
};

// Builds the 17 full-screen programs (post passes, then scenes) in that order
// with gl's table, one stepDone after each; the variants are built in the
// step of the program they stand in for.
void createPostPrograms(GLFunctions& gl, ScenePrograms& programs, const LoadingStepDone& stepDone);

// Every program of `programs` with what it is made of, in the order of building.
std::vector<ProgramSlot> sceneProgramSlots(ScenePrograms& programs);
