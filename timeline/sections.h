#pragma once

#include <cstdint>

// The seven scenes, numbered as the schedule numbers them.
enum class Scene : int32_t {
    tunnel = 1,
    zoom = 2,
    tubes = 3,
    metaballs = 4,
    spheres = 5,
    lattice = 6,
    picture = 7,
};

constexpr int sceneCount = 7;

// The sections of the production in the order they play, each with the beat
// its scene starts after (the thresholds are strict). The picture's schedule
// and the soundtrack's arrangement both read this one table, so that music
// and picture cannot drift apart.
struct SceneSection {
    Scene scene;
    int startBeat;
};

constexpr SceneSection sceneSections[sceneCount] = {
    {Scene::tubes, 0},     {Scene::picture, 64}, {Scene::spheres, 81}, {Scene::metaballs, 129},
    {Scene::lattice, 161}, {Scene::tunnel, 288}, {Scene::zoom, 335},
};

// The beat a scene's section starts at.
constexpr int sectionStartBeat(Scene scene) {
    for (const SceneSection& section : sceneSections) {
        if (section.scene == scene) return section.startBeat;
    }
    return -1;
}

// Beats inside the sections where picture and music change together: the
// picture's keyframe tracks and frame composition, and the soundtrack's
// arrangement, all read them from here.
//
// The tube flight starts turning towards the title; the first riser starts.
constexpr int titleRiseBeat = 56;
// The greetings start to appear beside the metaballs.
constexpr int greetingsBeat = 137;
// The metaballs start fading out; a riser leads into the main theme.
constexpr int metaballsFadeOutBeat = 153;
// The lattice starts fading out; a riser leads into the darker drive.
constexpr int latticeFadeOutBeat = 280;
// The zoom has faded in and the finale's full beat comes in.
constexpr int finaleFullBeat = 339;
// The zoom has faded out and the music has fallen silent.
constexpr int productionEndBeat = 387;

// The cuts inside the lattice section, where its camera changes phase.
constexpr int latticePhaseBeats[6] = {176, 192, 224, 240, 256, 272};

static_assert(sectionStartBeat(Scene::tubes) == 0, "the production opens with the tube flight");
static_assert(sectionStartBeat(Scene::lattice) < latticePhaseBeats[0] &&
                  latticePhaseBeats[5] < sectionStartBeat(Scene::tunnel),
              "the lattice's camera cuts fall inside its section");
static_assert(sectionStartBeat(Scene::metaballs) < greetingsBeat && greetingsBeat < metaballsFadeOutBeat &&
                  metaballsFadeOutBeat < sectionStartBeat(Scene::lattice),
              "the greetings and the fade-out fall inside the metaball section");
static_assert(sectionStartBeat(Scene::zoom) < finaleFullBeat && finaleFullBeat < productionEndBeat,
              "the finale comes in and ends inside the last section");
