// Building the full-screen programs of the scenes and post passes.

#include "scene_shaders.h"  // generated from scenes/shaders
#include "scenes/scene_programs.h"

namespace {

// One row of the build table: a program's source, the ScenePrograms member that receives the built
// program, and whether a loading step ends after it.
struct SceneProgramEntry {
    ProgramSource source;
    ShaderProgram ScenePrograms::*field;
    // One loading step ends after each program, except that a program's
    // variants share its step.
    bool endsStep;
};

using SP = ScenePrograms;
// Post passes and most scenes share one of these two vertex stages; the metaballs bring their own.
const ShaderStage* const fullscreen = &fullscreenVertexShaderStage;
const ShaderStage* const sceneVertex = &sceneVertexShaderStage;

// In the order of building.
const SceneProgramEntry entries[] = {
    {{"noise", fullscreen, &noiseFragmentShaderStage}, &SP::noiseProgram, true},
    {{"depth of field", fullscreen, &depthOfFieldFragmentShaderStage}, &SP::depthOfFieldProgram, true},
    {{"fringe", fullscreen, &fringeFragmentShaderStage}, &SP::fringeProgram, true},
    {{"spectral", fullscreen, &spectralFragmentShaderStage}, &SP::spectralProgram, false},
    {{"spectral, zoom only", fullscreen, &spectralZoomFragmentShaderStage}, &SP::spectralZoomProgram, true},
    {{"bright", fullscreen, &brightFragmentShaderStage}, &SP::brightProgram, true},
    {{"horizontal blur", fullscreen, &blurHorizontalFragmentShaderStage}, &SP::blurHorizontalProgram, true},
    {{"vertical blur", fullscreen, &blurVerticalFragmentShaderStage}, &SP::blurVerticalProgram, true},
    {{"composite", fullscreen, &compositeFragmentShaderStage}, &SP::compositeProgram, false},
    {{"composite, film frame", fullscreen, &compositeFilmFragmentShaderStage}, &SP::compositeFilmProgram, false},
    {{"composite, focus frame", fullscreen, &compositeFocusFragmentShaderStage}, &SP::compositeFocusProgram, false},
    {{"composite, plain frame", fullscreen, &compositePlainFragmentShaderStage}, &SP::compositePlainProgram, false},
    {{"composite, flat frame", fullscreen, &compositeFlatFragmentShaderStage}, &SP::compositeFlatProgram, false},
    {{"composite, layer only", fullscreen, &compositeLayerFragmentShaderStage}, &SP::compositeLayerProgram, true},
    {{"ambient occlusion", fullscreen, &ssaoFragmentShaderStage}, &SP::ssaoProgram, true},
    {{"FXAA", fullscreen, &fxaaFragmentShaderStage}, &SP::fxaaProgram, true},
    {{"tunnel", sceneVertex, &tunnelFragmentShaderStage}, &SP::tunnelProgram, true},
    {{"zoom", sceneVertex, &zoomFragmentShaderStage}, &SP::zoomProgram, true},
    {{"tubes", sceneVertex, &tubesFragmentShaderStage}, &SP::tubesProgram, true},
    {{"metaballs", &metaballsVertexShaderStage, &metaballsFragmentShaderStage}, &SP::metaballProgram, true},
    {{"spheres", sceneVertex, &spheresFragmentShaderStage}, &SP::spheresProgram, true},
    {{"lattice", sceneVertex, &latticeFragmentShaderStage}, &SP::latticeProgram, true},
    {{"picture", sceneVertex, &pictureFragmentShaderStage}, &SP::pictureProgram, true},
};

}  // namespace

// Pairs each row's source with the matching member of the caller's programs, in table order; the
// source pointers point into the static table, the program pointers stay valid only as long as
// programs does.
std::vector<ProgramSlot> sceneProgramSlots(ScenePrograms& programs) {
    std::vector<ProgramSlot> slots;
    for (const SceneProgramEntry& entry : entries) slots.push_back({&entry.source, &(programs.*entry.field)});
    return slots;
}

// Builds every row in table order and reports a step only at rows marked to end one: of the 23
// rows, 17 end a step, so the two spectral programs share one step and the six composites another.
void createPostPrograms(GLFunctions& gl, ScenePrograms& programs, const LoadingStepDone& stepDone) {
    for (const SceneProgramEntry& entry : entries) {
        buildProgram(gl, programs.*entry.field, entry.source);
        // An empty stepDone skips the report, not the build.
        if (entry.endsStep && stepDone) stepDone();
    }
}
