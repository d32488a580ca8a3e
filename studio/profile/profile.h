#pragma once

// A profile of the whole production: the exact frame at moments spread from 0
// to the end, each frame's time and the time of each of its parts, kept as
// CSV rows and summed up as a table by scene. GL-free; the measuring is in
// studio/profile/profile_run.h.

#include <cstddef>
#include <string>
#include <vector>

#include "scenes/post_passes.h"

// The parts of a frame a profile times, in the order they run: the scene
// pass, its layers (sprites, particles, quads, text), then the post passes
// by their table's names.
constexpr int profilePartCount = 2 + postPassCount;
constexpr int profileScenePart = 0;
constexpr int profileLayersPart = 1;
constexpr int profilePostPart(PostPass pass) { return 2 + static_cast<int>(pass); }
const char* profilePartName(int part);

// The two clocks a profile reads, in milliseconds, the renderer's work
// finished at each reading (see profile_run.h): the wall time, and the
// processor time of the whole process, every thread of a software
// renderer's rasteriser counted, which other work on a shared machine
// disturbs far less. On a graphics card only the wall time says much.
struct ClockTimes {
    double wall = 0.0;
    double processor = 0.0;
};
using ProfileClock = double ClockTimes::*;
constexpr ProfileClock profileClocks[] = {&ClockTimes::wall, &ClockTimes::processor};

// A part the frame left out (a post pass its switches skip) reads this on
// both clocks.
constexpr double partNotRun = -1.0;

// One measured frame: its drawing half and each part of it.
struct ProfileFrame {
    float time = 0.0f;
    int scene = 0;
    ClockTimes frame;
    ClockTimes parts[profilePartCount];
    ProfileFrame() {
        for (ClockTimes& part : parts) part = ClockTimes{partNotRun, partNotRun};
    }
    bool ran(int part) const { return parts[part].wall != partNotRun; }
    // The part that took longest on the wall clock (the scene pass where
    // none took longer).
    int costliestPart() const;
};

// The moments a profile renders: every `everySeconds` from 0 to the
// production's end, each on the seek grid (the grid frame nearest), as the
// timeline reads them. `everySeconds` is at least one grid frame.
std::vector<float> profileTimes(double everySeconds);

// The CSV: a header naming each column with its unit, then one row a
// frame: its time, scene, then the frame and each part on the wall clock
// ("(ms)"), then the same on the processor clock ("(CPU ms)"). A part the
// frame left out is an empty cell.
std::string profileCsvHeader();
std::string profileCsvRow(const ProfileFrame& frame);
std::string profileCsv(const std::vector<ProfileFrame>& frames);

// The median and the maximum of one figure over a scene's frames.
struct Spread {
    double median = 0.0;
    double maximum = 0.0;
    int frames = 0;  // the frames that ran it; 0: none did
};

// The spreads of a frame or of one part, on both clocks.
struct ClockSpreads {
    Spread wall;
    Spread processor;
};

struct SceneProfile {
    int scene = 0;
    ClockSpreads frame;
    ClockSpreads parts[profilePartCount];
    // The part with the largest median on the wall clock (the scene pass
    // where nothing is larger).
    int costliestPart() const;
};

// One entry a scene, in the order the scenes first appear in `frames`.
std::vector<SceneProfile> profileByScene(const std::vector<ProfileFrame>& frames);

// The table printed at the end: for each scene, its frames' median and
// maximum of the frame time and of every part that ran, on both clocks.
std::string profileTable(const std::vector<SceneProfile>& scenes);

// The indices of the `count` slowest frames on the wall clock, slowest
// first (the earlier of two equal ones first).
std::vector<size_t> slowestFrames(const std::vector<ProfileFrame>& frames, size_t count);
