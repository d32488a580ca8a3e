/*
 * Ties each scene number to its name, its pass, an optional clock, its layer method and its post
 * flags; postSwitchesOf turns one row's flags into the switches a frame draws with.
 */
#include "demo/scene_table.h"

#include "demo/demo.h"
#include "timeline/scene_clocks.h"

const char* sceneName(int sceneId) {
    static const char* const names[sceneCount + 1] = {"(none)",  "tunnels", "zoom",    "tubes",
                                                      "metaballs", "spheres", "lattice", "picture"};
    // A number outside 1 to sceneCount, such as 0, names "(none)".
    return sceneId >= 1 && sceneId <= sceneCount ? names[sceneId] : names[0];
}

const SceneRow& sceneRow(int sceneId) {
    // By scene number; row 0 stands for "no scene yet" and is never drawn.
    // Kept inside the one function the Demo lets name its layer drawing.
    static const SceneRow sceneTable[sceneCount + 1] = {
        {Scene::picture, drawPictureScene, nullptr, &Demo::drawPictureLayers, false, false, Distortion::off,
         Trails::none, Depth::farPlane},
        {Scene::tunnel, drawTunnelScene, nullptr, &Demo::drawTunnelLayers, true, true, Distortion::off, Trails::fedBack,
         Depth::traced},
        {Scene::zoom, drawZoomScene, nullptr, &Demo::drawZoomLayers, false, true, Distortion::off, Trails::none,
         Depth::farPlane},
        {Scene::tubes, drawTubesScene, nullptr, &Demo::drawTubesLayers, false, true, Distortion::openingFlash,
         Trails::fedBack, Depth::farPlane},
        {Scene::metaballs, drawMetaballScene, nullptr, &Demo::drawMetaballLayers, false, true, Distortion::on,
         Trails::none, Depth::traced},
        {Scene::spheres, drawSpheresScene, nullptr, &Demo::drawSpheresLayers, false, true, Distortion::off,
         Trails::none, Depth::traced},
        {Scene::lattice, drawLatticeScene, latticeClock, &Demo::drawLatticeLayers, false, true, Distortion::off,
         Trails::none, Depth::traced},
        {Scene::picture, drawPictureScene, nullptr, &Demo::drawPictureLayers, false, false, Distortion::off,
         Trails::none, Depth::farPlane},
    };
    // Anything outside 1..7 draws as the picture, as the last default did.
    if (sceneId < 1 || sceneId > sceneCount) return sceneTable[0];
    // Scene numbers index rows directly: tunnel is row 1, picture row 7.
    return sceneTable[sceneId];
}

// Copies the row's flags one to one, except distortion, which can depend on the frame time.
PostSwitches postSwitchesOf(const SceneRow& row, float t) {
    PostSwitches switches;
    switches.depthOfField = row.depthOfField;
    switches.postProcessing = row.postProcess;
    switches.filmDistortion = row.distortion == Distortion::on;
    // The opening flash distorts only for t strictly between 4 and 6 seconds of frame time: t = 5
    // distorts, t = 4 and t = 6 do not.
    if (row.distortion == Distortion::openingFlash) switches.filmDistortion = t > 4.0f && t < 6.0f;
    // farDepth is set for rows whose depth is the far plane rather than traced.
    switches.farDepth = row.depth == Depth::farPlane;
    return switches;
}
