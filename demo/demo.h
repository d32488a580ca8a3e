#pragma once

#include <cstdint>

#include "assets/png_decodes.h"
#include "assets/texture_catalogue.h"
#include "assets/texture_loader.h"
#include "core/loading_progress.h"
#include "effects/particle_system.h"
#include "effects/quad_renderer.h"
#include "gl/fullscreen_pass.h"
#include "gl/gl_functions.h"
#include "gl/render_targets.h"
#include "scenes/post_chain.h"
#include "scenes/scene_passes.h"
#include "scenes/scene_programs.h"
#include "text/text_renderer.h"
#include "timeline/timeline.h"

// The parts of a frame's drawing half before the post chain, announced to a
// FrameStageHook (for measuring them).
enum class FrameStage {
    scenePass,  // the scene's full-screen pass
    layers,     // its sprites, particles, 2D quads and text
};

struct FrameStageHook {
    void (*call)(void* context, FrameStage stage, bool starting) = nullptr;
    void* context = nullptr;
};

// The one object that turns a time into a frame, and the owner of every GPU
// resource. Its timeline half (scene, parameters, camera) is a Timeline of its
// own and needs no GL context.
class Demo : public GLFunctions {
public:
    // Fills the Demo's own GL table through `lookup`, which needs the window's
    // context current; without a lookup the table stays empty and only the
    // timeline may be used.
    explicit Demo(GLProcLookup lookup = nullptr);

    // Builds every GPU resource, reporting each finished step (1 to 51) to
    // `progress`. The catalogue's PNG images are decoded as `imageDecoding`
    // says (by default on a worker from the start, each awaited only at the
    // step that uploads it); the workers are joined before init returns.
    // Always true: no build step reports failure.
    bool init(const LoadingProgress& progress, const PngDecodeOptions& imageDecoding = {});

    // One frame at time t (seconds since playback started, non-decreasing):
    // the timeline half, then the drawing half into the window's back buffer.
    // Needs the GL context.
    void frame(float t);

    // The drawing half alone, for the timeline as it stands (frame() runs
    // the timeline half first): a caller may move the camera in between.
    void drawFrame(float t);

    // Clears the images a frame carries into the next (the fringe image the
    // trail feedback reads, the layer buffer) to what fresh targets hold,
    // so that a replay from 0 starts as a new run does.
    void clearCarriedImages();

    // The scene pass of a scene at frame time t, on the scene's own clock as
    // the frame draws it.
    void drawSceneOf(int scene, float t);

    // Renders the procedural noise texture into noiseTarget, the first task of
    // loading the catalogue.
    void renderNoiseTexture();

    // Every program of the Demo and its renderers with what each is made of:
    // the full-screen programs in the order of building, then text,
    // particles and quads. A tool may build a new program into a field; the
    // next frame draws with it (uniforms are looked up by name at each set).
    std::vector<ProgramSlot> programSlots();

    // What the scene passes and the post chain read of this Demo.
    ScenePass scenePass() const;

    // Called before and after each of the thirteen post passes when set (for
    // measuring them); the demo leaves it unset.
    PostPassHook postPassHook;
    // Called around the scene pass and around its layers when set.
    FrameStageHook stageHook;

    Timeline timeline;
    TextureLoader textureLoader;
    TextRenderer textRenderer;
    PassHelper passHelper;
    ParticleSystem particles;
    QuadRenderer quadRenderer;

    int32_t loadingStep = 1;
    float heightOverWidth = 0.0f;

    // Post-processing switches, set per scene by the drawing half.
    PostSwitches postSwitches;

    RenderTargets targets;
    FullscreenTriangle fullscreen;  // fullscreenVao and its buffer
    CatalogueTextures textures;
    ScenePrograms programs;

    // The drawing after each scene's pass: sprites into the scene buffers,
    // then particles, 2D quads and text into the layer buffer.
    void drawTunnelLayers(float t);
    void drawZoomLayers(float t);
    void drawTubesLayers(float t);
    void drawMetaballLayers(float t);
    void drawSpheresLayers(float t);
    void drawLatticeLayers(float t);
    void drawPictureLayers(float t);

private:
    void loadingStepDone(const LoadingProgress& progress);
    // The particle draw of this frame for an array and a fade.
    ParticleDraw particleDraw(int arrayIndex, float t, float fade) const;
    // Step 1 of a frame: the scene pass and its layers, with the switches.
    void drawSceneAndLayers(float t);
    // Selects the layer buffer postColour alone and clears it.
    void layerSwitch();
};
