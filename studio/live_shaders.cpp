/*
 * Watches the shader files each demo program was spliced from and rebuilds the programs whose
 * files changed. start takes the demo's program list, seeds each Program's texts with the embedded
 * texts, and runs rebuild once per program. pollAt checks every watched file's existence, size,
 * write time and, while that time is recent, a hash of its text. Once no new change has come for
 * settle_, it rebuilds only the programs whose file lists name a changed file. rebuild splices
 * each stage, records every file it read for watching, and compiles only when the spliced text
 * differs or force is set. On success it swaps the result into the demo; after each round,
 * messages_ collects every program's messages.
 */
#include "studio/live_shaders.h"

#include <filesystem>
#include <functional>
#include <thread>
#include <utility>

#include "core/regular_file.h"
#include "gl/program_source.h"

namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

// Stage 0 is vertex, 1 is fragment and any other value is geometry. The pointer may be null when
// the source has no such stage, and callers test for that.
const ShaderStage* stageOf(const ProgramSource& source, int stage) {
    return stage == 0 ? source.vertex : stage == 1 ? source.fragment : source.geometry;
}

}  // namespace

std::string LiveShaderMessage::describe() const {
    std::string out;
    if (!file.empty()) out = file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": ";
    return out + text + " (" + program + ")";
}

// The directory comes from the KALMERION_SOURCE_DIR definition, fixed when this code is compiled.
std::string LiveShaders::sourceTreeRoot() { return KALMERION_SOURCE_DIR; }

LiveShaders::LiveShaders(GLProcLookup lookup, std::string root, Clock::duration settle)
    : root_(std::move(root)), settle_(settle) {
    load(lookup);
}

// Returns the entry for name, adding it with its present state when absent, so each name has one
// entry. The reference points into files_ and holds only until another file is added.
LiveShaders::FileState& LiveShaders::watch(const std::string& name) {
    for (FileState& file : files_) {
        if (file.name == name) return file;
    }
    FileState file;
    file.name = name;
    // Recording the present state at once means the first poll does not take an existing file for
    // a changed one.
    look(file);
    files_.push_back(file);
    return files_.back();
}

// Uses the error_code overloads, so a file that cannot be read yields state rather than an
// exception. If its size cannot be read, it counts as missing with size -1 and time 0. If only its
// write time fails, it counts as missing but keeps its size.
void LiveShaders::look(FileState& file) const {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path path = fs::path(root_) / file.name;
    const auto size = fs::file_size(path, error);
    if (error) {
        file.exists = false;
        file.size = -1;
        file.modified = 0;
        return;
    }
    const auto modified = fs::last_write_time(path, error);
    file.exists = !error;
    file.size = static_cast<long long>(size);
    // The time is kept as a raw tick count of the file clock, the same unit recentlyModified
    // compares against.
    file.modified = error ? 0 : static_cast<long long>(modified.time_since_epoch().count());
}

// Compares raw ticks of the file clock: with a nanosecond tick, the limit is 2,000,000,000 ticks.
// A write time ahead of now gives a negative age, which also counts as recent.
bool LiveShaders::recentlyModified(const FileState& file) const {
    using FileClock = std::filesystem::file_time_type::clock;
    const auto age = FileClock::now().time_since_epoch().count() - file.modified;
    const auto twoSeconds = std::chrono::duration_cast<FileClock::duration>(std::chrono::seconds(2)).count();
    return file.exists && age < twoSeconds;
}

std::vector<std::string> LiveShaders::watchedFiles() const {
    std::vector<std::string> names;
    for (const FileState& file : files_) names.push_back(file.name);
    return names;
}

// Returns true only when a new program was built and handed to the demo. index must match the
// demo's program list, since the source is looked up by it.
bool LiveShaders::rebuild(Demo& demo, size_t index, Program& program, bool force, Clock::time_point seen) {
    const ProgramSource& source = *demo.programList()[index].source;
    const Clock::time_point spliceStart = Clock::now();
    // Each successful read stores the hash of the text on that file's watch entry. The next poll
    // then compares against the text that was actually spliced.
    const ShaderFileReader read = [this](const std::string& name, std::string& text) {
        if (!readWholeFile(root_ + "/" + name, text)) return false;
        watch(name).contentHash = std::hash<std::string>()(text);
        return true;
    };
    LiveRebuild report;
    report.program = program.name;
    report.changeSeen = seen;

    // Indexed by stage like program.texts; an absent stage leaves its entry empty.
    SplicedShader spliced[3];
    std::vector<std::string> files;
    std::vector<LiveShaderMessage> problems;
    for (int stage = 0; stage < 3; ++stage) {
        const ShaderStage* stageSource = stageOf(source, stage);
        if (stageSource == nullptr) continue;
        SpliceError error;
        const bool ok = spliceShader({stageSource->file, stageSource->includeDir, stageSource->define}, read, spliced[stage], error);
        // Files read before a splice failed are kept too, so fixing any of them triggers another
        // attempt.
        for (const std::string& name : spliced[stage].files) files.push_back(name);
        if (!ok) {
            // A missing include is watched by name, so its appearance causes a rebuild.
            if (!error.missing.empty()) files.push_back(error.missing);
            problems.push_back({program.name, error.file, error.line, error.text});
        }
    }
    // Watch every file read, and a missing one until it appears.
    program.files.clear();
    for (const std::string& name : files) {
        bool known = false;
        for (const std::string& f : program.files) known = known || f == name;
        if (!known) program.files.push_back(name);
        watch(name);
    }
    report.spliceMilliseconds = Milliseconds(Clock::now() - spliceStart).count();

    // A splice failure keeps the running program, stores the messages, and counts as an attempt,
    // which ends waitForRebuild.
    if (!problems.empty()) {
        program.messages = problems;
        report.finished = Clock::now();
        lastRebuilds_.push_back(report);
        ++attempts_;
        return false;
    }
    bool same = true;
    // Absent stages compare empty against empty. A program the demo had not built keeps empty
    // texts from start, so its present stages always differ and it compiles.
    for (int stage = 0; stage < 3; ++stage) same = same && spliced[stage].text == program.texts[stage];
    // Unchanged text without force clears old messages and returns without a report or a counted
    // attempt.
    if (same && !force) {
        program.messages.clear();
        return false;
    }

    const Clock::time_point compileStart = Clock::now();
    const char* texts[3];
    for (int stage = 0; stage < 3; ++stage) {
        // A null text tells buildProgramChecked that a stage is absent.
        texts[stage] = stageOf(source, stage) != nullptr ? spliced[stage].text.c_str() : nullptr;
    }
    ShaderProgram built = 0;
    const ProgramBuildResult result = buildProgramChecked(*this, built, texts[0], texts[1], texts[2]);
    // glFinish blocks until GL work already issued is complete before the clock is read, so
    // compileMilliseconds covers work the driver deferred.
    glFinish();
    ++compileCount_;
    report.compileMilliseconds = Milliseconds(Clock::now() - compileStart).count();

    program.messages.clear();
    if (result.ok()) {
        // program.texts is updated only on success, so it always holds the texts of the program
        // now running.
        demo.replaceProgram(index, built);
        for (int stage = 0; stage < 3; ++stage) program.texts[stage] = spliced[stage].text;
        ++rebuildCount_;
        report.built = true;
    } else {
        for (int stage = 0; stage < 3; ++stage) {
            // Only failed stages are mapped; mapCompilerLog turns the log's spliced-text lines
            // back into file and line through spliced.
            if (result.compiled[stage]) continue;
            for (const ShaderMessage& m : mapCompilerLog(result.compileLogs[stage], spliced[stage])) {
                program.messages.push_back({program.name, m.file, m.line, m.text});
            }
        }
        // Link messages are taken only when every stage compiled.
        if (result.compiled[0] && result.compiled[1] && result.compiled[2]) {
            // Link messages name no line; they belong to the program as a whole.
            for (const ShaderMessage& m : mapCompilerLog(result.linkLog, SplicedShader{})) {
                program.messages.push_back({program.name, std::string(), 0, m.text});
            }
        }
        // A failure always leaves at least one message, even when the logs gave none.
        if (program.messages.empty()) program.messages.push_back({program.name, "", 0, "failed to build"});
    }
    report.finished = Clock::now();
    lastRebuilds_.push_back(report);
    ++attempts_;
    return report.built;
}

// Flattens the messages in program order, replacing the previous set.
void LiveShaders::gatherMessages() {
    messages_.clear();
    for (const Program& program : programs_) {
        messages_.insert(messages_.end(), program.messages.begin(), program.messages.end());
    }
}

// Replaces programs_ with one entry per demo program, so its indices match the demo's list.
void LiveShaders::start(Demo& demo, Clock::time_point now) {
    started_ = true;
    lastRebuilds_.clear();
    const std::vector<ProgramInUse> list = demo.programList();
    programs_.assign(list.size(), Program{});
    for (size_t i = 0; i < list.size(); ++i) {
        Program& program = programs_[i];
        program.name = list[i].source->name;
        // The program runs the embedded texts (when it has been built at all).
        for (int stage = 0; stage < 3; ++stage) {
            const ShaderStage* source = stageOf(*list[i].source, stage);
            // Only stages of programs the demo actually built get the embedded text. With force
            // false, a program whose files still match that text is not recompiled.
            if (source != nullptr && list[i].program != 0) program.texts[stage] = source->text;
        }
        rebuild(demo, i, program, false, now);
    }
    gatherMessages();
}

// Returns how many programs were rebuilt successfully by this call. The first call runs start
// instead of checking files.
int LiveShaders::pollAt(Demo& demo, Clock::time_point now) {
    if (!started_) {
        const int before = rebuildCount_;
        start(demo, now);
        return rebuildCount_ - before;
    }
    for (FileState& file : files_) {
        // The look happens on a copy, so the recorded state changes only once a change is
        // confirmed.
        FileState seen = file;
        look(seen);
        const bool sameState = seen.exists == file.exists && seen.size == file.size && seen.modified == file.modified;
        // Two saves of one size within one tick of the file system's clock
        // leave the same time: while the time is that recent, compare texts.
        if (sameState && !recentlyModified(seen)) continue;
        std::string text;
        // An unreadable file hashes to 0.
        const size_t hash = readWholeFile(root_ + "/" + file.name, text) ? std::hash<std::string>()(text) : 0;
        // A recent write time alone is not a change: the text must differ from what was last seen.
        if (sameState && hash == file.contentHash) continue;
        file.contentHash = hash;
        file.exists = seen.exists;
        file.size = seen.size;
        file.modified = seen.modified;
        file.changed = true;
        // firstChange_ marks the first change of a burst and becomes the changeSeen time of that
        // round's reports.
        if (!pending_) firstChange_ = now;
        pending_ = true;
        lastChange_ = now;
    }
    // Waits for settle_ to pass after the last change. For example, with 200 ms and changes at 0
    // and 150 ms, the rebuild comes on the first poll at or after 350 ms.
    if (!pending_ || now - lastChange_ < settle_) return 0;

    pending_ = false;
    // lastRebuilds_ is cleared only when a round runs, so between rounds it describes the last
    // round.
    lastRebuilds_.clear();
    const int before = rebuildCount_;
    for (size_t i = 0; i < programs_.size(); ++i) {
        bool affected = false;
        for (const std::string& name : programs_[i].files) {
            for (const FileState& file : files_) affected = affected || (file.changed && file.name == name);
        }
        if (affected) rebuild(demo, i, programs_[i], false, firstChange_);
    }
    // The flags are cleared only after every program has been checked, so a file shared by several
    // programs rebuilds each of them.
    for (FileState& file : files_) file.changed = false;
    gatherMessages();
    return rebuildCount_ - before;
}

// Forces every program through compile and link, even with unchanged text. If the studio has not
// started, start runs first, so each program can be built twice.
int LiveShaders::rebuildAll(Demo& demo) {
    const Clock::time_point now = Clock::now();
    if (!started_) start(demo, now);
    lastRebuilds_.clear();
    const int before = rebuildCount_;
    for (size_t i = 0; i < programs_.size(); ++i) rebuild(demo, i, programs_[i], true, now);
    gatherMessages();
    return rebuildCount_ - before;
}

// Polls every 2 ms. It returns true on a successful rebuild, and false on any counted failed
// attempt or at the timeout.
bool LiveShaders::waitForRebuild(Demo& demo, Clock::duration timeout) {
    const Clock::time_point end = Clock::now() + timeout;
    const int attempts = attempts_;
    while (Clock::now() < end) {
        if (poll(demo) > 0) return true;
        // A rebuild that failed (or found a file missing) ends the wait too.
        if (attempts_ != attempts) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}
