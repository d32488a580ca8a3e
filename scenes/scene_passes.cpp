// The seven scene passes: program, per-frame uniforms, textures, then the
// full-screen triangle into the scene target.

#include "scenes/scene_passes.h"

#include "core/screen_size.h"
#include "core/view_planes.h"
#include "gl/fullscreen_pass.h"
#include "gl/uniforms.h"

namespace {

// Makes the program current and sets what each camera scene reads every frame; each of those
// passes calls it before its other uniforms and samplers.
void setSceneFrameUniforms(const ScenePass& pass, ShaderProgram program, float t) {
    const GLFunctions& gl = pass.gl;
    gl.glUseProgram(program);
    setUniform(gl, program, "resolution", static_cast<float>(screenWidth), static_cast<float>(screenHeight));
    setUniform(gl, program, "time", t);
    setUniform(gl, program, "fade", pass.view.sceneFade);
}

// trailsValue lets a pass feed something other than the view's trails, and a null lightPosition
// leaves position unset for programs that have none.
void setSceneCameraUniforms(const ScenePass& pass, ShaderProgram program, float trailsValue,
                            const Vec3* lightPosition) {
    const GLFunctions& gl = pass.gl;
    setUniform(gl, program, "trails", trailsValue);
    if (lightPosition != nullptr)
        setUniform(gl, program, "position", lightPosition->x, lightPosition->y, lightPosition->z);
    // Width over height, e.g. 1920 by 1080 gives about 1.78.
    setUniform(gl, program, "aspect", static_cast<float>(screenWidth) / static_cast<float>(screenHeight));
    setUniform(gl, program, "fov_y_scale", pass.view.fovScale);
    setUniformMatrix(gl, program, "pmvMatrix", pass.view.cameraMatrix.m);
    // Far plane first, then near, as the two components of farNear.
    setUniform(gl, program, "farNear", farPlane, nearPlane);
}

}  // namespace

// copyOf hands back its argument when it has no copy, so a texture left compressed and a pass
// without copies both bind the image as loaded.
GLuint sceneTexture(const ScenePass& pass, GLuint texture) {
    return pass.unpacked != nullptr ? pass.unpacked->copyOf(texture) : texture;
}

void unpackSceneTextures(UnpackedTextures& unpacked, const CatalogueTextures& textures, GLuint vertexArray) {
    // Loading pays for a copy before the clock starts: about 0.05 s of the
    // renderer's time for each 1024 x 1024 image with its levels, five
    // times that for a cube map, and the start has about 0.05 s to spare
    // in all. The zoom's image gains most: it is read 24 times a pixel, and
    // its copy saves about a third of the zoom's pass in every frame. The
    // rock's copy would save about a third of the tunnel's pass, the cube
    // maps' a tenth of the spheres'; they are read compressed, which gives
    // the same values.
    unpacked.unpack(GL_TEXTURE_2D, textures.zoomTexture, vertexArray);
    // Frees the programs and framebuffer used for copying; the copies stay registered for copyOf.
    unpacked.releaseTools();
}

// The rock image on unit 0, the fringe image as backBuffer on unit 1, and the sprite's position as
// the position uniform.
void drawTunnelScene(const ScenePass& pass, float t) {
    const GLFunctions& gl = pass.gl;
    const ShaderProgram program = pass.programs.tunnelProgram;
    setSceneFrameUniforms(pass, program, t);
    setSceneCameraUniforms(pass, program, pass.view.trails, &pass.view.spritePosition);
    bindSampler(gl, program, "rockTexture", 0, GL_TEXTURE_2D,
                sceneTexture(pass, pass.textures.rockTexture));
    // The post chain runs after the scene pass, so fringeColour still holds the previous frame's
    // fringe image here.
    bindSampler(gl, program, "backBuffer", 1, GL_TEXTURE_2D, pass.targets.fringeColour);
    drawScenePass(gl, pass.targets, pass.vertexArray);
}

// Like the tunnel without a position; backBuffer moves to unit 0 and the zoom image, the one
// unpackSceneTextures copies, sits on unit 1.
void drawZoomScene(const ScenePass& pass, float t) {
    const GLFunctions& gl = pass.gl;
    const ShaderProgram program = pass.programs.zoomProgram;
    setSceneFrameUniforms(pass, program, t);
    setSceneCameraUniforms(pass, program, pass.view.trails, nullptr);
    bindSampler(gl, program, "backBuffer", 0, GL_TEXTURE_2D, pass.targets.fringeColour);
    bindSampler(gl, program, "zoomTexture", 1, GL_TEXTURE_2D,
                sceneTexture(pass, pass.textures.zoomTexture));
    drawScenePass(gl, pass.targets, pass.vertexArray);
}

// Binds the back buffer, the noise target's image and the noise corners on units 0 to 2.
void drawTubesScene(const ScenePass& pass, float t) {
    const GLFunctions& gl = pass.gl;
    const ShaderProgram program = pass.programs.tubesProgram;
    setSceneFrameUniforms(pass, program, t);
    // The opening scene feeds its trails from sceneControl.
    setSceneCameraUniforms(pass, program, pass.view.sceneControl, nullptr);
    bindSampler(gl, program, "backBuffer", 0, GL_TEXTURE_2D, pass.targets.fringeColour);
    bindSampler(gl, program, "noiseTexture", 1, GL_TEXTURE_2D, pass.targets.noiseColour);
    bindSampler(gl, program, "noiseCorners", 2, GL_TEXTURE_2D, pass.noiseCorners);
    drawScenePass(gl, pass.targets, pass.vertexArray);
}

// Samples the first environment cube map, through its copy when one exists.
void drawMetaballScene(const ScenePass& pass, float t) {
    const GLFunctions& gl = pass.gl;
    const ShaderProgram program = pass.programs.metaballProgram;
    setSceneFrameUniforms(pass, program, t);
    setSceneCameraUniforms(pass, program, pass.view.trails, nullptr);
    bindSampler(gl, program, "backBuffer", 0, GL_TEXTURE_2D, pass.targets.fringeColour);
    bindSampler(gl, program, "cubeMap1", 1, GL_TEXTURE_CUBE_MAP,
                sceneTexture(pass, pass.textures.environmentCubeA));
    drawScenePass(gl, pass.targets, pass.vertexArray);
}

// Five samplers on units 0 to 4: back buffer, two cube maps, the rock image and its normal map;
// sceneControl drives posZ here.
void drawSpheresScene(const ScenePass& pass, float t) {
    const GLFunctions& gl = pass.gl;
    const ShaderProgram program = pass.programs.spheresProgram;
    setSceneFrameUniforms(pass, program, t);
    setUniform(gl, program, "posZ", pass.view.sceneControl);
    setSceneCameraUniforms(pass, program, pass.view.trails, nullptr);
    bindSampler(gl, program, "backBuffer", 0, GL_TEXTURE_2D, pass.targets.fringeColour);
    bindSampler(gl, program, "cubeMap1", 1, GL_TEXTURE_CUBE_MAP,
                sceneTexture(pass, pass.textures.environmentCubeB));
    bindSampler(gl, program, "cubeMap2", 2, GL_TEXTURE_CUBE_MAP,
                sceneTexture(pass, pass.textures.environmentCubeC));
    bindSampler(gl, program, "texture1", 3, GL_TEXTURE_2D,
                sceneTexture(pass, pass.textures.rockTexture));
    bindSampler(gl, program, "texture1N", 4, GL_TEXTURE_2D,
                sceneTexture(pass, pass.textures.rockNormalTexture));
    drawScenePass(gl, pass.targets, pass.vertexArray);
}

// sceneControl becomes setColour here, and rotSpeed is read by this pass alone.
void drawLatticeScene(const ScenePass& pass, float t) {
    const GLFunctions& gl = pass.gl;
    const ShaderProgram program = pass.programs.latticeProgram;
    setSceneFrameUniforms(pass, program, t);
    setUniform(gl, program, "setColour", pass.view.sceneControl);
    setUniform(gl, program, "rotSpeed", pass.view.rotSpeed);
    setSceneCameraUniforms(pass, program, pass.view.trails, nullptr);
    bindSampler(gl, program, "backBuffer", 0, GL_TEXTURE_2D, pass.targets.fringeColour);
    bindSampler(gl, program, "texture1", 1, GL_TEXTURE_2D,
                sceneTexture(pass, pass.textures.surfaceTexture));
    bindSampler(gl, program, "texture1N", 2, GL_TEXTURE_2D,
                sceneTexture(pass, pass.textures.surfaceNormalTexture));
    drawScenePass(gl, pass.targets, pass.vertexArray);
}

// A still image: no time, camera or back buffer, only resolution, fade and the picture on unit 0;
// t goes unused.
void drawPictureScene(const ScenePass& pass, float /*t*/) {
    const GLFunctions& gl = pass.gl;
    const ShaderProgram program = pass.programs.pictureProgram;
    // Makes the program current directly rather than through setSceneFrameUniforms, so no time
    // uniform is sent.
    gl.glUseProgram(program);
    setUniform(gl, program, "resolution", static_cast<float>(screenWidth), static_cast<float>(screenHeight));
    setUniform(gl, program, "fade", pass.view.sceneFade);
    bindSampler(gl, program, "texture1", 0, GL_TEXTURE_2D,
                sceneTexture(pass, pass.textures.stillImageTexture));
    drawScenePass(gl, pass.targets, pass.vertexArray);
}
