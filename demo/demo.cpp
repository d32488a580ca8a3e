#include "demo/demo.h"

#include "core/screen_size.h"

Demo::Demo(GLProcLookup lookup)
    : textRenderer(lookup),
      particles(lookup),
      quadRenderer(lookup),
      heightOverWidth(static_cast<float>(screenHeight) / static_cast<float>(screenWidth)) {
    load(lookup);
    textureLoader.load(lookup);
    passHelper.load(lookup);
}

ScenePass Demo::scenePass() const {
    const SceneParameters& p = timeline.sceneParameters;
    SceneView view;
    view.sceneFade = p.sceneFade;
    view.trails = p.trails;
    view.sceneControl = p.sceneControl;
    view.rotSpeed = p.rotSpeed;
    view.spritePosition = p.spritePosition;
    view.fovScale = timeline.fovScale;
    view.cameraMatrix.copyFrom(timeline.cameraMatrix);
    return ScenePass{*this, programs, targets, textures, fullscreen.vertexArray, view};
}

std::vector<ProgramSlot> Demo::programSlots() {
    std::vector<ProgramSlot> slots = sceneProgramSlots(programs);
    for (auto owner : {textRenderer.programSlots(), particles.programSlots(), quadRenderer.programSlots()}) {
        slots.insert(slots.end(), owner.begin(), owner.end());
    }
    return slots;
}
