// The seven scene passes: program, per-frame uniforms, textures, then the
// full-screen triangle into the scene target.

#include "app/screen_size.h"
#include "gl/uniforms.h"
#include "timeline/demo.h"

void Demo::setSceneFrameUniforms(ShaderProgram program, float t) {
    glUseProgram(program);
    setUniform(*this, program, "resolution", static_cast<float>(screenWidth), static_cast<float>(screenHeight));
    setUniform(*this, program, "time", t);
    setUniform(*this, program, "fade", sceneParameters.sceneFade);
}

void Demo::setSceneCameraUniforms(ShaderProgram program, float trailsValue, const Vec3* lightPosition) {
    setUniform(*this, program, "trails", trailsValue);
    if (lightPosition != nullptr) setUniform(*this, program, "position", lightPosition->x, lightPosition->y, lightPosition->z);
    setUniform(*this, program, "aspect", static_cast<float>(screenWidth) / static_cast<float>(screenHeight));
    setUniform(*this, program, "fov_y_scale", fovScale);
    setUniformMatrix(*this, program, "pmvMatrix", cameraMatrix.m);
    setUniform(*this, program, "farNear", 100.0f, 0.1f);
}

void Demo::drawTunnelScene(float t) {
    const ShaderProgram program = tunnelProgram;
    setSceneFrameUniforms(program, t);
    setSceneCameraUniforms(program, sceneParameters.trails, &sceneParameters.spritePosition);
    bindSampler(*this, program, "rockTexture", 0, GL_TEXTURE_2D, textures.rockTexture);
    bindSampler(*this, program, "backBuffer", 1, GL_TEXTURE_2D, targets.fringeColour);
    drawScenePass(*this, targets, fullscreen.vertexArray);
}

void Demo::drawZoomScene(float t) {
    const ShaderProgram program = zoomProgram;
    setSceneFrameUniforms(program, t);
    setSceneCameraUniforms(program, sceneParameters.trails, nullptr);
    bindSampler(*this, program, "backBuffer", 0, GL_TEXTURE_2D, targets.fringeColour);
    bindSampler(*this, program, "zoomTexture", 1, GL_TEXTURE_2D, textures.zoomTexture);
    drawScenePass(*this, targets, fullscreen.vertexArray);
}

void Demo::drawTubesScene(float t) {
    const ShaderProgram program = tubesProgram;
    setSceneFrameUniforms(program, t);
    // The opening scene feeds its trails from sceneControl.
    setSceneCameraUniforms(program, sceneParameters.sceneControl, nullptr);
    bindSampler(*this, program, "backBuffer", 0, GL_TEXTURE_2D, targets.fringeColour);
    bindSampler(*this, program, "noiseTexture", 1, GL_TEXTURE_2D, targets.noiseColour);
    drawScenePass(*this, targets, fullscreen.vertexArray);
}

void Demo::drawMetaballScene(float t) {
    const ShaderProgram program = metaballProgram;
    setSceneFrameUniforms(program, t);
    setSceneCameraUniforms(program, sceneParameters.trails, nullptr);
    bindSampler(*this, program, "backBuffer", 0, GL_TEXTURE_2D, targets.fringeColour);
    bindSampler(*this, program, "cubeMap1", 1, GL_TEXTURE_CUBE_MAP, textures.environmentCubeA);
    drawScenePass(*this, targets, fullscreen.vertexArray);
}

void Demo::drawSpheresScene(float t) {
    const ShaderProgram program = spheresProgram;
    setSceneFrameUniforms(program, t);
    setUniform(*this, program, "posZ", sceneParameters.sceneControl);
    setSceneCameraUniforms(program, sceneParameters.trails, nullptr);
    bindSampler(*this, program, "backBuffer", 0, GL_TEXTURE_2D, targets.fringeColour);
    bindSampler(*this, program, "cubeMap1", 1, GL_TEXTURE_CUBE_MAP, textures.environmentCubeB);
    bindSampler(*this, program, "cubeMap2", 2, GL_TEXTURE_CUBE_MAP, textures.environmentCubeC);
    bindSampler(*this, program, "texture1", 3, GL_TEXTURE_2D, textures.rockTexture);
    bindSampler(*this, program, "texture1N", 4, GL_TEXTURE_2D, textures.rockNormalTexture);
    drawScenePass(*this, targets, fullscreen.vertexArray);
}

void Demo::drawLatticeScene(float t) {
    const ShaderProgram program = latticeProgram;
    setSceneFrameUniforms(program, t);
    setUniform(*this, program, "setColour", sceneParameters.sceneControl);
    setUniform(*this, program, "rotSpeed", sceneParameters.rotSpeed);
    setSceneCameraUniforms(program, sceneParameters.trails, nullptr);
    bindSampler(*this, program, "backBuffer", 0, GL_TEXTURE_2D, targets.fringeColour);
    bindSampler(*this, program, "texture1", 1, GL_TEXTURE_2D, textures.surfaceTexture);
    bindSampler(*this, program, "texture1N", 2, GL_TEXTURE_2D, textures.surfaceNormalTexture);
    drawScenePass(*this, targets, fullscreen.vertexArray);
}

void Demo::drawPictureScene(float /*t*/) {
    const ShaderProgram program = pictureProgram;
    glUseProgram(program);
    setUniform(*this, program, "resolution", static_cast<float>(screenWidth), static_cast<float>(screenHeight));
    setUniform(*this, program, "fade", sceneParameters.sceneFade);
    bindSampler(*this, program, "texture1", 0, GL_TEXTURE_2D, textures.stillImageTexture);
    drawScenePass(*this, targets, fullscreen.vertexArray);
}

void Demo::drawSceneOf(int scene, float t) {
    switch (scene) {
        case 1: drawTunnelScene(t); break;
        case 2: drawZoomScene(t); break;
        case 3: drawTubesScene(t); break;
        case 4: drawMetaballScene(t); break;
        case 5: drawSpheresScene(t); break;
        case 6: drawLatticeScene(latticeClock(t, beatLength)); break;
        default: drawPictureScene(t); break;
    }
}
