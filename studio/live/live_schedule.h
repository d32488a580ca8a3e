#pragma once

// The schedule's code, live: the studio watches the files the schedule's
// module is made of (studio/live/schedule_module.h) in a tree, and once a save has
// settled, reads them all and
//   - when a file the running studio shares with a module changed (the
//     ScheduleCode table, the Timeline's header and what it includes, the
//     scene clocks), refuses with one line saying to restart, and builds
//     nothing;
//   - when the code is the one running, does nothing (a comment changed);
//   - when the code is the build's own again, hands the Demo back its
//     built-in code;
//   - otherwise compiles the files that changed on a thread of its own (the
//     studio draws and the music plays meanwhile), runs the new module over
//     the whole seek grid in a process of its own (studio/live/
//     schedule_check.h), and only when that run ended clean loads it beside
//     the running one and hands its code to the Demo. A module that faults,
//     throws, hangs or leaves a value not finite keeps the running schedule
//     and is named in one line (what, scene, time, file and line).
// The module the Demo runs is guarded (studio/live/schedule_guard.h): a fault
// of its own code or an exception at a time the grid check did not visit
// puts the last good schedule back (the module before it, or the built-in
// code), with one line saying what happened, where and when.
// A compile error keeps the running schedule; messages() holds the
// compiler's errors at the files and lines of the tree. The first poll
// reads the tree at once: a tree whose schedule differs from the build's is
// compiled and loaded; one that is the build's is compiled in the
// background without loading, so that the first save only compiles the
// file it changed.
//
// Use, on the thread that runs the Demo:
//
//     LiveSchedule live(demo, root);
//     each frame:  if (live.poll()) demo.replayTo(t, ...);   // new code: draw the moment again
//                  for (const std::string& line : live.takeLog()) ...   // what happened, for standard error
//     overlay:     for (const LiveMessage& m : live.messages()) ...
//
// One LiveSchedule serves one Demo and hands it back its built-in code when
// it goes (it waits for a compile under way).

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "demo/demo.h"
#include "studio/live/schedule_check.h"
#include "studio/live/schedule_guard.h"
#include "studio/live/schedule_module.h"
#include "studio/live/watched_files.h"

// When the steps from a change to the new code in the Demo happened.
struct ScheduleSwapTimes {
    std::chrono::steady_clock::time_point changeSeen;  // the poll that first saw the change
    std::chrono::steady_clock::time_point buildStarted;
    std::chrono::steady_clock::time_point built;   // the build thread's result (the module checked) taken
    std::chrono::steady_clock::time_point loaded;  // the module loaded and its code in the Demo
};

class LiveSchedule {
public:
    using Clock = std::chrono::steady_clock;

    // `root` holds the schedule's files (timeline/, core/ and what they
    // include); `folder` is where modules are made (removed at the end).
    LiveSchedule(Demo& demo, std::string root, std::string folder = ScheduleCompiler::newFolder(),
                 Clock::duration settle = std::chrono::milliseconds(150));
    ~LiveSchedule();
    LiveSchedule(const LiveSchedule&) = delete;
    LiveSchedule& operator=(const LiveSchedule&) = delete;

    // Once a frame: looks at the files, takes a finished build. True when
    // the Demo runs other code from now on (its timeline stands as the old
    // code left it: replay the moment shown).
    bool poll() { return pollAt(Clock::now()); }
    bool pollAt(Clock::time_point now);

    // Polls (sleeping a few milliseconds between polls) until the Demo has
    // new code, a build failed or was refused, or `timeout` passed; true
    // when the code changed. For tests and for measuring.
    bool waitForSwap(Clock::duration timeout);

    // The current problems: the compiler's errors, the refusal, a file that
    // cannot be read. Empty when the running code is the tree's.
    const std::vector<LiveMessage>& messages() const { return messages_; }
    // What happened since the last call, one line each (for standard error).
    std::vector<std::string> takeLog();

    bool building() const { return job_.valid(); }
    // The last build taken (its compile and link times) and the steps of the
    // last swap.
    const ScheduleBuild& lastBuild() const { return lastBuild_; }
    // The check of the last module built (its result and its cost).
    const ScheduleCheck& lastCheck() const { return lastCheck_; }
    const ScheduleSwapTimes& lastSwap() const { return swap_; }
    const std::string& root() const { return root_; }

private:
    // Reads the tree after a settled change and decides what it asks for.
    bool takeTree(Clock::time_point seen, bool first);
    void startBuild(const ScheduleSnapshot& snapshot, bool link, Clock::time_point seen);
    // A build finished: loads its module when it is still what the tree asks for.
    bool takeBuild(CheckedScheduleBuild checked);
    void useBuiltIn();
    // Hands the Demo `module`'s code behind the guard, the running code as
    // its fallback; the running module becomes the last good one.
    void adopt(std::unique_ptr<ScheduleModule> module, uint64_t code);
    // The guarded module faulted: the last good code runs again.
    bool takeFault();
    // The files whose save led here, for the log.
    std::string changes() const;
    void report(const std::string& line) { log_.push_back(line); }

    Demo& demo_;
    std::string root_;
    WatchedFiles files_;
    std::unique_ptr<ScheduleCompiler> compiler_;
    std::string checker_;  // the program that runs a module before the Demo does
    ScheduleGuard guard_;
    std::unique_ptr<ScheduleModule> module_;  // null while the built-in code runs
    // The module that ran before module_, kept loaded to be put back when
    // module_ faults; null when that was the built-in code.
    std::unique_ptr<ScheduleModule> lastGood_;
    uint64_t lastGoodCode_ = builtCodeHash();
    bool started_ = false;
    uint64_t running_ = 0;  // the code the Demo runs
    uint64_t wanted_ = 0;   // the code the tree asks for
    std::future<CheckedScheduleBuild> job_;
    std::unique_ptr<ScheduleSnapshot> next_;  // what to build once the build under way is done
    Clock::time_point nextSeen_{};
    std::vector<std::string> changed_;  // the files whose save led to the build under way
    std::vector<LiveMessage> messages_;
    std::vector<std::string> log_;
    int outcomes_ = 0;  // builds taken and refusals, for waitForSwap
    ScheduleBuild lastBuild_;
    ScheduleCheck lastCheck_;
    ScheduleSwapTimes swap_;
};
