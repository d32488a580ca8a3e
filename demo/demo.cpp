/*
 * Builds the Demo's renderers and keeps the table of its shader programs. The constructor loads GL
 * entry points, then gathers the program slots once; programList reads that table and
 * replaceProgram writes through it. resize rebuilds every target at the new size.
 */
#include "demo/demo.h"

#include "core/screen_size.h"

Demo::Demo(GLProcLookup lookup)
    : textRenderer_(lookup),
      particles_(lookup),
      quadRenderer_(lookup),
      heightOverWidth_(static_cast<float>(screenHeight) / static_cast<float>(screenWidth)) {
    load(lookup);
    textureLoader_.load(lookup);
    passHelper_.load(lookup);
    programSlots_ = gatherProgramSlots();
}

ScenePass Demo::scenePass() const {
    const SceneParameters& p = timeline_.sceneParameters;
    SceneView view;
    view.sceneFade = p.sceneFade;
    view.trails = p.trails;
    view.sceneControl = p.sceneControl;
    view.rotSpeed = p.rotSpeed;
    view.spritePosition = p.spritePosition;
    view.fovScale = timeline_.fovScale;
    view.cameraMatrix = timeline_.cameraMatrix;
    return ScenePass{*this, programs_, targets_, textures_, fullscreen_.vertexArray, view, noiseCorners_, &unpacked_};
}

std::vector<ProgramSlot> Demo::gatherProgramSlots() {
    std::vector<ProgramSlot> slots = sceneProgramSlots(programs_);
    // The scene programs come first, then text, particles and quads; the indices of programList
    // follow this order.
    for (auto owner : {textRenderer_.programSlots(), particles_.programSlots(), quadRenderer_.programSlots()}) {
        slots.insert(slots.end(), owner.begin(), owner.end());
    }
    return slots;
}

std::vector<ProgramInUse> Demo::programList() const {
    std::vector<ProgramInUse> list;
    for (const ProgramSlot& slot : programSlots_) list.push_back({slot.source, *slot.field});
    return list;
}

void Demo::replaceProgram(size_t index, ShaderProgram program) {
    // An index past the table is ignored.
    if (index >= programSlots_.size()) return;
    ShaderProgram& field = *programSlots_[index].field;
    // Installing the program already in place would otherwise delete it.
    if (field == program) return;
    // Zero means no program yet, so there is nothing to delete.
    if (field != 0) glDeleteProgram(field);
    field = program;
    // The noise texture is drawn once at start-up; a new noise program
    // shows only when it is drawn again.
    if (&field == &programs_.noiseProgram && targets_.noiseTarget.framebuffer != 0) renderNoiseTexture();
}

void Demo::resize(int width, int height) {
    // Released at the old size before the screen size changes, then made again at the new one.
    releaseRenderTargets(*this, targets_);
    screenWidth = static_cast<int16_t>(width);
    screenHeight = static_cast<int16_t>(height);
    heightOverWidth_ = static_cast<float>(height) / static_cast<float>(width);
    createRenderTargets(*this, width, height, targets_);
    renderNoiseTexture();  // the noise lives in a target too
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}
