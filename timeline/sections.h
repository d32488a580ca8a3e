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

// The cuts inside the lattice section, where its camera changes phase.
constexpr int latticePhaseBeats[6] = {176, 192, 224, 240, 256, 272};

static_assert(sectionStartBeat(Scene::tubes) == 0, "the production opens with the tube flight");
static_assert(sectionStartBeat(Scene::lattice) < latticePhaseBeats[0] &&
                  latticePhaseBeats[5] < sectionStartBeat(Scene::tunnel),
              "the lattice's camera cuts fall inside its section");
