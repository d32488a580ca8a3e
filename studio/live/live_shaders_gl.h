#pragma once

// Live shader reload for the studio: rebuilds a running Demo's programs when
// their GLSL files change on disk.
//
// Every program of the Demo (scene passes, post passes with the composite's
// variants, particles, quads, text) is known through Demo::programList(),
// the table the start-up build itself reads: each stage names the file, the
// variant define and the include folder it was embedded from. LiveShaders
// splices the same files under its root folder with the build's splicer
// (core/shader_splice.h), so what it compiles is what the build would embed.
//
// Use, on the GL thread with the Demo's context current:
//
//     LiveShaders live(platform::glProcAddress);         // or {lookup, "/my/copy"}
//     each frame:  live.poll(demo);  demo.frame(t);
//     overlay:     for (const LiveMessage& m : live.messages()) ...
//
// The first poll reads every program's files and rebuilds at once each
// program whose text on disk differs from the one it runs (a root other than
// the tree, or files edited since the build). After that, each poll looks at
// the size and modification time of every file a program was spliced from
// (its stage files and every block they include), and once no watched file
// has changed for the settle time, rebuilds each program that reads a
// changed file, once. An editor that saves through a temporary file and a
// rename, a file deleted for a moment, and several saves in a row thus all
// end with the latest text compiled once. A program whose spliced texts are
// the ones it already runs is not compiled again.
//
// A compile or link error keeps the previous program running and is reported
// by messages(), each compiler message mapped back to the file and line that
// was edited. A file that cannot be read is reported the same way (with the
// file and line of the include that names it) and watched until it appears.
// Nothing here ever writes to the files.
//
// A rebuilt program takes the old one's place through Demo::replaceProgram;
// the next frame draws with it. One LiveShaders serves one Demo.

#include <chrono>
#include <string>
#include <vector>

#include "core/shader_splice.h"
#include "demo/demo.h"
#include "gl/gl_functions.h"
#include "studio/live/reloader.h"
#include "studio/live/watched_files.h"

// What one rebuild cost and when the change behind it was first seen.
struct LiveRebuild {
    std::string program;
    bool built = false;  // false: the compile or link failed (or a file was missing)
    std::chrono::steady_clock::time_point changeSeen;  // the poll that first saw the change
    std::chrono::steady_clock::time_point finished;    // the program swapped in (or the failure known)
    double spliceMilliseconds = 0.0;
    double compileMilliseconds = 0.0;  // compile and link, glFinish included
};

class LiveShaders : public GLFunctions {
public:
    using Clock = std::chrono::steady_clock;

    // The shader folders of the source tree this program was built from.
    static std::string sourceTreeRoot();

    // `root` holds the tree's shader folders (scenes/shaders/, effects/shaders/,
    // text/shaders/, shaders/common/). `settle` is how long every watched file
    // must stay unchanged before a rebuild.
    explicit LiveShaders(GLProcLookup lookup, std::string root = sourceTreeRoot(),
                         Clock::duration settle = std::chrono::milliseconds(150));

    // Once per frame on the GL thread: looks at the files and rebuilds what
    // changed. Returns the number of programs swapped in by this call.
    int poll(Demo& demo) { return pollAt(demo, Clock::now()); }
    // The same with the time given (tests drive the settle time with it).
    int pollAt(Demo& demo, Clock::time_point now);

    // Splices and builds every program from the files now, whether or not it
    // changed; returns the number swapped in.
    int rebuildAll(Demo& demo);

    // Polls (sleeping a few milliseconds between polls) until a program is
    // rebuilt or fails, or `timeout` passes; true when a program was swapped
    // in. For measuring the time from a save to a rebuilt program.
    bool waitForRebuild(Demo& demo, Clock::duration timeout);

    // The current problems, in program order (each names its program);
    // empty when everything built.
    const std::vector<LiveMessage>& messages() const { return messages_; }
    // Programs swapped in since construction.
    int rebuildCount() const { return rebuildCount_; }
    // Compile-and-link attempts since construction (successful or not).
    int compileCount() const { return compileCount_; }
    // Every rebuild attempt of the last poll that rebuilt anything.
    const std::vector<LiveRebuild>& lastRebuilds() const { return lastRebuilds_; }
    // Every file watched, relative to the root.
    std::vector<std::string> watchedFiles() const { return files_.names(); }
    const std::string& root() const { return root_; }

private:
    struct Program {
        const ProgramSource* source = nullptr;  // what the Demo's slot is made of
        std::string name;
        std::vector<std::string> files;  // every file its stages were spliced from (or failed to read)
        std::string texts[3];            // the stage texts the program now runs
        std::vector<LiveMessage> messages;
    };

    void start(Demo& demo, Clock::time_point now);
    // Splices and, when its texts changed or `force`, builds one program.
    // Returns true when a new program was swapped in.
    bool rebuild(Demo& demo, size_t index, Program& program, bool force, Clock::time_point seen);
    void gatherMessages();

    std::string root_;
    bool started_ = false;
    std::vector<Program> programs_;  // in the order of Demo::programList()
    WatchedFiles files_;
    std::vector<LiveMessage> messages_;
    std::vector<LiveRebuild> lastRebuilds_;
    int rebuildCount_ = 0;
    int compileCount_ = 0;
    int attempts_ = 0;  // rebuilds that spliced and compiled or failed
};
