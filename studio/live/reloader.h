#pragma once

// What is live in the studio: the shaders and the schedule of a source tree,
// each watched by a reloader that takes a settled save into the running
// Demo and keeps the running code when the new one does not build. The loop
// polls every reloader once a frame the same way, shows their messages
// together and writes their log to standard error.

#include <memory>
#include <string>
#include <vector>

#include "gl/gl_functions.h"

class Demo;

// One problem of live code, at the file and line the developer edits where
// the compiler named one.
struct LiveMessage {
    std::string file;     // relative to the tree, e.g. "scenes/shaders/lattice.frag"; empty without a place
    int line = 0;         // 1-based; 0 without a place
    int column = 0;       // 1-based; 0 when not given
    std::string text;     // e.g. "error: syntax error, unexpected ..."
    std::string program;  // the shader program it belongs to ("lattice"); empty for the schedule
    // "FILE:LINE[:COLUMN]: TEXT", then " (PROGRAM)" for a shader's; TEXT
    // alone without a place.
    std::string describe() const;
};

// What a poll put into the Demo.
enum class LiveSwap {
    nothing,
    // New shader programs: the next frame draws with them.
    programs,
    // New schedule code: the timeline stands as the old code left it, so
    // the moment shown has to be replayed.
    schedule,
};

class Reloader {
public:
    virtual ~Reloader() = default;
    // Once a frame, on the thread that runs the Demo: looks at the files and
    // takes what settled or finished building.
    virtual LiveSwap poll() = 0;
    // The current problems; empty when the tree's code runs.
    virtual const std::vector<LiveMessage>& messages() const = 0;
    // What happened since the last call, a line each, for standard error.
    virtual std::vector<std::string> takeLog() = 0;
};

// Whether this build can compile the schedule live: it needs the build's
// C++ compiler on the machine, which a Windows machine does not have as a
// rule. Decided here alone.
bool liveScheduleBuilt();

// The shaders of the source tree at `root`, rebuilt into `demo`.
std::unique_ptr<Reloader> watchShaders(GLProcLookup lookup, Demo& demo, const std::string& root);
// Its schedule, compiled and loaded into `demo`; none where this build has
// no live schedule.
std::unique_ptr<Reloader> watchSchedule(Demo& demo, const std::string& root);
