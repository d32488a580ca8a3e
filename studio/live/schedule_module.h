#pragma once

// The studio's live schedule, its compiling half: the schedule's files as a
// tree holds them, compared with what the studio was built from; a module
// compiled from them with the build's own compiler and flags in a folder of
// the studio's own; and a module loaded, its code ready for the Demo.
//
// The module is the timeline library's sources (recorded by the build, with
// the one file of core/ they need) and a small entry file of the studio's
// that exports, by name, the stamp and the module's own ScheduleCode (the
// Timeline's operations as the module was built). It is compiled with
// hidden symbols, so that nothing in it and nothing in the studio ever
// stands in for the other. A module is only ever made and loaded when the
// files the studio shares with it (the ScheduleCode table, the Timeline's
// header and all it includes, and the scene clocks the drawing half runs)
// are those the studio was built from: their hash, the layout stamp, is
// compiled into the module, which reports it, and the loader checks it
// before anything else of the module is called.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/source_closure.h"
#include "demo/demo.h"
#include "studio/live/reloader.h"

namespace platform {
struct LoadedModule;
}

// The errors in a compiler's and linker's output, each at its file and line,
// files under `treeDir` named relative to it. Notes, warnings, include
// chains and source lines are left out; an output that failed without any
// line in that form gives its first lines as they are.
std::vector<LiveMessage> compilerErrors(const std::string& output, const std::string& treeDir);

// The hash of the schedule's code (ScheduleSnapshot::code) and the layout
// stamp of the studio's own build.
uint64_t builtCodeHash();
uint64_t builtLayoutStamp();

// The schedule's files as one reading of a tree found them.
struct ScheduleSnapshot {
    // The module's sources and every file of the tree they include.
    std::vector<SourceFile> files;
    // Sources that could not be read.
    std::vector<std::string> unreadable;
    uint64_t code = 0;   // combinedHash(files)
    uint64_t stamp = 0;  // the layout stamp: combinedHash of the shared files
    // The shared files that differ from the studio's build (changed, new in
    // the closure, or gone), by name.
    std::vector<std::string> sharedChanges;

    // The code is the build's own.
    bool sameAsBuild() const { return code == builtCodeHash(); }
};

// Reads the schedule's files under `root`.
ScheduleSnapshot readSchedule(const std::string& root);

// What one build of a module did.
struct ScheduleBuild {
    uint64_t code = 0;   // the snapshot's
    bool linked = false;  // asked to link (not only to compile)
    bool ok = false;
    std::string modulePath;                  // ok and linked: the module
    std::vector<LiveMessage> messages;   // not ok: why
    std::vector<std::string> compiledUnits;  // the sources compiled (the others were as compiled before)
    double compileMilliseconds = 0.0;
    double linkMilliseconds = 0.0;
};

// Compiles snapshots into modules inside a folder of its own, which it makes
// and removes again: a copy of the files it compiles (it never writes to the
// tree), the objects of each source keyed by the code of everything the
// source reads, and the modules, each under a new name (a loader given a name
// it loaded before would hand back the old module). A source whose code did
// not change since it was last compiled is not compiled again. One build at
// a time, from any thread.
class ScheduleCompiler {
public:
    explicit ScheduleCompiler(std::string folder);
    ~ScheduleCompiler();
    ScheduleCompiler(const ScheduleCompiler&) = delete;
    ScheduleCompiler& operator=(const ScheduleCompiler&) = delete;

    // A new folder of the studio's own below the user's cache folder
    // ($XDG_CACHE_HOME, else ~/.cache; the system's temporary folder without
    // either): kalmerion-studio/schedule-XXXXXXXX.
    static std::string newFolder();

    // Compiles what changed of `snapshot` and, with `link`, links a module.
    // The snapshot's shared files must be the build's (sharedChanges empty).
    ScheduleBuild build(const ScheduleSnapshot& snapshot, bool link);

    const std::string& folder() const { return folder_; }
    // The compiler's copy of the tree: the files a module's debug
    // information names.
    std::string treeFolder() const { return folder_ + "/tree"; }

private:
    bool writeTree(const ScheduleSnapshot& snapshot, std::string& error);

    std::string folder_;
    std::vector<SourceFile> written_;  // the copy in treeFolder() as last written
    int modules_ = 0;
};

// A module loaded, its stamp checked; unloaded with the object. Whoever ran
// its code must stop before (Demo::useScheduleCode with other code).
class ScheduleModule {
public:
    ScheduleModule() = default;
    ~ScheduleModule();
    ScheduleModule(const ScheduleModule&) = delete;
    ScheduleModule& operator=(const ScheduleModule&) = delete;

    // Loads the module at `path`; false with the reason in `error` when it
    // cannot be loaded, lacks an operation, or reports another stamp than
    // the studio's (it is unloaded again at once, nothing of it called but
    // its stamp).
    bool load(const std::string& path, std::string& error);
    const ScheduleCode& code() const { return code_; }
    const std::string& path() const { return path_; }

private:
    platform::LoadedModule* module_ = nullptr;
    ScheduleCode code_{};
    std::string path_;
};
