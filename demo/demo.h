#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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
#include "timeline/schedule_code.h"
#include "timeline/timeline.h"

struct SceneRow;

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

// How drawMoment draws one picture beyond what the timeline says.
struct MomentOptions {
    // A camera in place of the timeline's, for this picture only.
    const CameraPose* camera = nullptr;
    // Called around each post pass and around the scene pass and its layers
    // when set (for measuring them).
    PostPassHook postPassHook;
    FrameStageHook stageHook;
};

// A program of the Demo as its users see it: what it is made of and the
// program name it runs now.
struct ProgramInUse {
    const ProgramSource* source;
    ShaderProgram program;
};

// The one object that turns a time into a frame, and the owner of every GPU
// resource. Its timeline half (scene, parameters, camera) is a Timeline of its
// own and needs no GL context. Its users (the run loop, the studio, the
// capture tool, the benchmarks, the tests) call the operations below and read
// its state through const views; nothing outside writes its fields.
class Demo : public GLFunctions {
public:
    // Fills the Demo's own GL table through `lookup`, which needs the window's
    // context current; without a lookup the table stays empty and only the
    // timeline may be used.
    explicit Demo(GLProcLookup lookup = nullptr);
    // The program slots point into this Demo: it stays where it was made.
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;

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

    // The timeline half of a frame alone: a frame whose picture nobody looks
    // at (needs no GL context).
    void stepTimeline(float t);
    // The timeline half of the frames of a run at `framesPerSecond` from where
    // the timeline stands up to `end`, then one at exactly `end`.
    void runTimelineTo(float end, float framesPerSecond) { schedule_.runTo(timeline_, end, framesPerSecond); }

    // Runs the timeline half with `code` from now on (init, frame,
    // stepTimeline, runTimelineTo, restart, replayTo). The timeline stands
    // as the old code left it: replay to show what the new code says.
    void useScheduleCode(const ScheduleCode& code) { schedule_ = code; }
    const ScheduleCode& scheduleCode() const { return schedule_; }

    // Evaluates the tracks `edits` holds in place of the schedule's own key
    // arrays from now on, whichever code runs and through every restart
    // (the studio's keys edited by hand); TrackEdits{} for none. The
    // timeline stands as it was: the next frame, or a replay, shows them.
    void useTrackEdits(const TrackEdits& edits) { timeline_.trackEdits = edits; }

    // The drawing half alone, for the timeline as it stands, with `options`:
    // the picture at t as frame() would draw it after the same steps, or with
    // another camera. The timeline is left as it was.
    void drawMoment(float t, const MomentOptions& options);

    // Starts afresh at 0: a new timeline, and the images a frame carries into
    // the next (the fringe image the trail feedback reads, the layer buffer)
    // cleared to what fresh targets hold, so that a replay starts as a new
    // run does.
    void restart();

    // Restarts, plays the frames of a grid of `framesPerSecond` before t and
    // draws the frame at t: the picture equals the one a run on this grid
    // shows at t when t is a point of the grid (the capture tool's frame at
    // that time). Costs the timeline of every earlier frame (microseconds
    // each), one drawn frame, and a few more in the scenes with trails.
    void replayTo(float t, double framesPerSecond);

    // Renders at a new window size: every render target released and made
    // again at that size, the process-wide screen size and the aspect set,
    // the noise texture drawn again. The next frame draws at the new size;
    // frames carried over (trails) start from cleared images.
    void resize(int width, int height);

    // The scene pass of a scene at frame time t, on the scene's own clock as
    // the frame draws it, for the timeline as it stands; into sceneTarget.
    void drawSceneOf(int scene, float t);

    // Every program of the Demo and its renderers with what each is made of:
    // the full-screen programs in the order of building, then text,
    // particles and quads.
    std::vector<ProgramInUse> programList() const;
    // Puts `program` in the place of program `index` of programList(): the
    // old one is deleted, and the next frame draws with the new one (uniforms
    // are looked up by name at each set). What the program draws once at
    // start-up (the noise texture) is drawn again.
    void replaceProgram(size_t index, ShaderProgram program);

    // What the frame reads and writes, for looking at it.
    const Timeline& timeline() const { return timeline_; }
    const RenderTargets& renderTargets() const { return targets_; }
    const CatalogueTextures& catalogueTextures() const { return textures_; }
    // The post switches of the frame drawn last.
    const PostSwitches& postSwitches() const { return postSwitches_; }
    // The number of the next loading step.
    int32_t loadingStep() const { return loadingStep_; }
    // What the scene passes and the post chain read of this Demo.
    ScenePass scenePass() const;

private:
    // The scene table names each scene's layer drawing below.
    friend const SceneRow& sceneRow(int sceneId);

    void loadingStepDone(const LoadingProgress& progress);
    // The programs with the fields that hold them, gathered from the
    // renderers once, at construction (the fields stay where they are).
    std::vector<ProgramSlot> gatherProgramSlots();
    std::vector<ProgramSlot> programSlots_;
    // Renders the procedural noise texture into noiseTarget, and its corner
    // texture for the tubes, the first task of loading the catalogue.
    void renderNoiseTexture();
    // Clears the fringe image and the layer buffer.
    void clearCarriedImages();
    // The particle draw of this frame for an array and a fade.
    ParticleDraw particleDraw(int arrayIndex, float t, float fade) const;
    // Step 1 of a frame: the scene pass and its layers, with the switches.
    void drawSceneAndLayers(float t, const FrameStageHook& stageHook);
    // The drawing half for the timeline as it stands.
    void drawFrame(float t, const PostPassHook& postPassHook, const FrameStageHook& stageHook);
    // Selects the layer buffer postColour alone and clears it.
    void layerSwitch();

    // The drawing after each scene's pass: sprites into the scene buffers,
    // then particles, 2D quads and text into the layer buffer.
    void drawTunnelLayers(float t);
    void drawZoomLayers(float t);
    void drawTubesLayers(float t);
    void drawMetaballLayers(float t);
    void drawSpheresLayers(float t);
    void drawLatticeLayers(float t);
    void drawPictureLayers(float t);

    Timeline timeline_;
    ScheduleCode schedule_ = builtInScheduleCode();
    TextureLoader textureLoader_;
    TextRenderer textRenderer_;
    PassHelper passHelper_;
    ParticleSystem particles_;
    QuadRenderer quadRenderer_;

    int32_t loadingStep_ = 1;
    float heightOverWidth_ = 0.0f;

    // Post-processing switches, set per scene by the drawing half.
    PostSwitches postSwitches_;

    RenderTargets targets_;
    GLuint noiseCorners_ = 0;  // the noise texture's corners, made with it
    FullscreenTriangle fullscreen_;  // fullscreenVao and its buffer
    CatalogueTextures textures_;
    // What the scene passes and the post chain read of the compressed
    // images, copied while loading (scenes/unpacked_textures.h).
    UnpackedTextures unpacked_{*this};
    ScenePrograms programs_;
};
