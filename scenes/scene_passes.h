#pragma once

#include "assets/texture_catalogue.h"
#include "core/vector_math.h"
#include "gl/gl_functions.h"
#include "gl/render_targets.h"
#include "scenes/scene_programs.h"
#include "scenes/unpacked_textures.h"

// What a scene pass reads of the frame: the scene parameters it feeds to its
// program and the camera.
struct SceneView {
    float sceneFade = 0.0f;
    float trails = 0.0f;
    float sceneControl = 0.0f;
    float rotSpeed = 0.0f;
    Vec3 spritePosition{0.0f, 0.0f, 0.0f};
    float fovScale = 0.0f;  // tan of half the vertical field of view
    Mat4 cameraMatrix;
};

// Everything a scene pass draws with: the caller's GL table, the programs,
// the targets, the catalogue's textures, the full-screen triangle, the view,
// the noise texture's corners (scenes/noise_corners.h; 0 where nothing made
// them: the tubes then read zeros, as from an undrawn noise texture) and the
// RGBA8 copies of the compressed images (null: the images as loaded).
struct ScenePass {
    const GLFunctions& gl;
    const ScenePrograms& programs;
    const RenderTargets& targets;
    const CatalogueTextures& textures;
    GLuint vertexArray;
    SceneView view;
    GLuint noiseCorners = 0;
    const UnpackedTextures* unpacked = nullptr;
};

// What a pass binds for catalogue texture `texture`: its RGBA8 copy where
// the pass has one.
GLuint sceneTexture(const ScenePass& pass, GLuint texture);

// Makes, while loading, the RGBA8 copies of the compressed catalogue images
// that pay for themselves; the passes read the others as loaded.
void unpackSceneTextures(UnpackedTextures& unpacked, const CatalogueTextures& textures, GLuint vertexArray);

// The seven scene passes: each draws its program over the whole sceneTarget
// with the frame's camera and parameters, for time t (the scene's own clock).
void drawTunnelScene(const ScenePass& pass, float t);
void drawZoomScene(const ScenePass& pass, float t);
void drawTubesScene(const ScenePass& pass, float t);
void drawMetaballScene(const ScenePass& pass, float t);
void drawSpheresScene(const ScenePass& pass, float t);
void drawLatticeScene(const ScenePass& pass, float t);
void drawPictureScene(const ScenePass& pass, float t);
