#pragma once

// A freshly built schedule module is run before the studio takes it: in a
// process of its own (kalmerion-schedule-check, studio/live/
// schedule_check_main.cpp), over every frame of the seek grid, with a time
// limit. Only a module whose run ended clean reaches the Demo; any other
// keeps the running schedule and is named in one line: what happened (a bad
// memory access, a stack overflow, a trap, an abort, an exception with its
// message, a value that is not finite, no end in time), in which scene, at
// which time, and where in the tree when the module's debug information
// tells.

#include <string>

#include "studio/live/reloader.h"
#include "studio/live/schedule_module.h"

struct ScheduleCheck {
    enum class Result { clean, fault, exception, nonFinite, timeOut, refused, notRun };
    Result result = Result::notRun;
    std::string signal;     // a fault's: "SIGSEGV"
    bool stackOverflow = false;
    long frame = -1;        // the grid frame being stepped; -1 while loading or at the start
    double seconds = -1.0;  // the time being stepped to (the frame's); negative at the start
    int scene = -1;         // the module's scene then; -1 when not known
    uint64_t offset = 0;    // where in the module (0: not known)
    std::string file;       // that place in the tree, when the module's debug information tells
    int line = 0;
    std::string value;      // a non-finite value's name ("camera position x")
    std::string valueText;  // and what it was ("nan", "-inf")
    std::string what;       // an exception's message, why a module was refused
    int timeLimitMilliseconds = 0;
    double milliseconds = 0.0;  // how long the check took, the place's look-up included

    bool clean() const { return result == Result::clean; }
    // What happened, in a few words: "a bad memory access (SIGSEGV)".
    std::string kind() const;
    // The whole line, without the place: "a bad memory access (SIGSEGV) in
    // scene 3 (tubes) at 0.02 s".
    std::string describe() const;
    // The line at its place, for the overlay and the log.
    LiveMessage message() const;
};

// Reads the checker's line from its output; a run that ended without one
// (killed from outside, its output lost) is `notRun` with what it wrote.
ScheduleCheck parseScheduleCheck(const std::string& output);

// The file and line of an offset into a module, from its debug information
// (addr2line), files under `treeFolder` (the compiler's copy of the tree)
// named relative to it; false when it cannot be told.
bool scheduleModulePlace(const std::string& module, uint64_t offset, const std::string& treeFolder,
                         std::string& file, int& line);

// Where the checker is: beside the running program, else where this build
// made it.
std::string scheduleCheckerPath();

// Runs `checker` on `module` with a time limit, and looks up the place of a
// fault in the module's debug information (addr2line), naming files under
// `treeFolder` (the compiler's copy of the tree) relative to it. From any
// thread.
ScheduleCheck checkScheduleModule(const std::string& checker, const std::string& module,
                                  const std::string& treeFolder, int timeLimitMilliseconds);

// The time the checker is given by default: the whole grid takes a few
// milliseconds, so a run this long is stuck.
constexpr int scheduleCheckTimeLimitMilliseconds = 1500;

// A build with its check: what the live schedule's build thread hands back.
struct CheckedScheduleBuild {
    ScheduleBuild build;
    ScheduleCheck check;
};
