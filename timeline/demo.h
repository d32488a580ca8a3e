#pragma once

#include <cstdint>

#include "assets/texture_catalogue.h"
#include "assets/texture_loader.h"
#include "gl/fullscreen_pass.h"
#include "gl/gl_functions.h"
#include "gl/render_targets.h"
#include "effects/particle_system.h"
#include "effects/quad_renderer.h"
#include "text/text_renderer.h"
#include "timeline/camera.h"
#include "timeline/scene_parameters.h"
#include "timeline/vector_math.h"

// Scene choice from the time alone: 3 until 64 beats, then 7, 5, 4, 6, 1, 2 at
// the strict thresholds 64, 81, 129, 161, 288 and 335 beats.
int chooseScene(float t, float beatLength);

// Scene 6's camera phase 'a'..'g' for a time inside scene 6.
char latticeCameraPhase(float t, float beatLength);

// Scene 6's own clock, remapped per camera phase (it jumps at 240, 256 and
// 272 beats, cutting the lattice's motion).
float latticeClock(float t, float beatLength);

// Scene 1's tile image (0 to 5, one a second) and whether the tiles replace
// it (off and on every six seconds, on for good from 328 beats).
void tunnelTile(float t, float beatLength, int& image, float& tilesOn);

// Scene 2's caption pair: 0, then 1 after 351 beats, 2 after 363 beats.
int zoomCaptionPair(float t, float beatLength);

struct DemoWindow;

// The one object that turns a time into a frame, and the owner of every GPU
// resource. Its timeline half (scene, parameters, camera) needs no GL context,
// so tools and tests can step through the whole schedule on a Demo made
// without one.
class Demo : public GLFunctions {
public:
    // Fills the Demo's own GL table through `lookup`, which needs the window's
    // context current; without a lookup the table stays empty and only the
    // timeline may be used.
    explicit Demo(GLProcLookup lookup = nullptr);

    // Builds every GPU resource, drawing a loading-screen step after each
    // task, and runs initTimeline. Always true: no build step reports failure.
    bool init(DemoWindow& window);

    // The start-up steps that need no GL context: the camera starts where
    // the first scene asks it to be. init runs them; a tool that only steps
    // the timeline runs them itself, so that it starts as the demo does.
    void initTimeline();

    // Builds the 17 full-screen programs (post passes, then scenes), one
    // loading-screen step after each.
    void createPostPrograms(DemoWindow& window);

    // Renders the noise texture, then creates every catalogue texture, one
    // loading-screen step after each.
    void loadTextureCatalogue(DemoWindow& window);

    // The scene passes: each draws its program over the whole sceneTarget
    // with the frame's camera and parameters, for time t.
    void drawTunnelScene(float t);
    void drawZoomScene(float t);
    void drawTubesScene(float t);
    void drawMetaballScene(float t);
    void drawSpheresScene(float t);
    void drawLatticeScene(float t);
    void drawPictureScene(float t);

    // The scene pass of a scene at frame time t, with scene 6 on its own clock
    // as the frame draws it.
    void drawSceneOf(int scene, float t);

    // Called before and after each of the thirteen post passes when set (for
    // measuring them); the demo leaves it unset.
    void (*postPassHook)(void* context, int pass, bool starting) = nullptr;
    void* postPassHookContext = nullptr;

    // One frame at time t (seconds since playback started, non-decreasing):
    // the timeline half, then the drawing half into the window's back buffer.
    // Needs the GL context.
    void frame(float t);

    // The timeline half of a frame: timing, scene choice, the scene's tracks
    // and camera, then the camera update and the matrix copies.
    void updateTimeline(float t);

    // Steps the timeline forward at a fixed frame rate, as the run loop would,
    // from where it stands (from 0 if it has not run yet) up to `end`, and
    // finishes with one update at exactly `end`. For tools and tests.
    void runTimelineTo(float end, float framesPerSecond);

    TextureLoader textureLoader;
    TextRenderer textRenderer;
    Camera camera;
    PassHelper passHelper;
    ParticleSystem particles;
    QuadRenderer quadRenderer;

    int32_t loadingStep = 1;
    float currentTime = 0.0f;
    float previousTime = 0.0f;
    float deltaTime = 0.0f;
    float heightOverWidth = 0.0f;

    // Post-processing switches, always 0.0 or 1.0, set per scene by the drawing half.
    float depthOfFieldOn = 1.0f;
    float postProcessOn = 1.0f;
    float distortOn = 0.0f;

    RenderTargets targets;
    FullscreenTriangle fullscreen;  // fullscreenVao and its buffer
    CatalogueTextures textures;

    // Full-screen programs, in the order they are built.
    ShaderProgram noiseProgram = 0;
    ShaderProgram depthOfFieldProgram = 0;
    ShaderProgram fringeProgram = 0;
    ShaderProgram spectralProgram = 0;
    ShaderProgram brightProgram = 0;
    ShaderProgram blurHorizontalProgram = 0;
    ShaderProgram blurVerticalProgram = 0;
    ShaderProgram compositeProgram = 0;
    ShaderProgram ssaoProgram = 0;
    ShaderProgram fxaaProgram = 0;
    ShaderProgram tunnelProgram = 0;
    ShaderProgram zoomProgram = 0;
    ShaderProgram tubesProgram = 0;
    ShaderProgram metaballProgram = 0;
    ShaderProgram spheresProgram = 0;
    ShaderProgram latticeProgram = 0;
    ShaderProgram pictureProgram = 0;

    Vec3 cameraPosition{0.1f, 0.1f, -10.1f};  // where a scene asks the camera to be
    Vec3 cameraDirection{0.0f, 0.0f, 0.0f};   // target minus position, not normalised
    float fovScale = 0.0f;                    // tan of half the vertical field of view
    Mat4 viewMatrix;
    Mat4 cameraMatrix;
    float beatLength = 0.48f;  // 125 beats per minute
    int32_t sceneId = 0;       // 0 until the first frame
    SceneParameters sceneParameters;

private:
    void loadingStepDone(DemoWindow& window);
    void setSceneFrameUniforms(ShaderProgram program, float t);
    void setSceneCameraUniforms(ShaderProgram program, float trailsValue, const Vec3* lightPosition);
    void drawFrame(float t);
    // Step 1 of a frame: the scene pass and its layers, with the switches.
    void drawSceneAndLayers(float t);
    // Step 2: the thirteen post passes, the last into the window.
    void drawPostChain(float t);
    // Selects the layer buffer postColour alone and clears it.
    void layerSwitch();

    float beats(float n) const { return n * beatLength; }
    void placeCamera(Vec3 position, Vec3 target);

    void updateTubesScene(float t);     // scene 3
    void updatePictureScene(float t);   // scene 7
    void updateSpheresScene(float t);   // scene 5
    void updateMetaballScene(float t);  // scene 4
    void updateLatticeScene(float t);   // scene 6
    void updateTunnelScene(float t);    // scene 1
    void updateZoomScene(float t);      // scene 2
};
