/*
 * Keeps a Demo's GL programs in step with their shader files. start() takes the Demo's program
 * list, records the embedded texts each program runs, and splices every program once. pollAt()
 * then waits for the watched files to settle and re-splices only the programs that read a changed
 * file. rebuild() is the one path every program takes: it splices up to three stages, keeps splice
 * errors as the program's messages, compiles only when a text differs or a rebuild is forced, and
 * hands a linked program to Demo::replaceProgram. gatherMessages() joins every program's messages
 * in program order.
 */
#include "studio/live/live_shaders_gl.h"

#include <functional>
#include <thread>
#include <utility>

#include "core/regular_file.h"
#include "gl/program_source.h"

namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

// Maps a stage index to its source: 0 is vertex, 1 is fragment, anything else is geometry. A null
// result means the program has no such stage, and every loop below skips it.
const ShaderStage* stageOf(const ProgramSource& source, int stage) {
    return stage == 0 ? source.vertex : stage == 1 ? source.fragment : source.geometry;
}

}  // namespace

std::string LiveShaders::sourceTreeRoot() { return KALMERION_SOURCE_DIR; }

LiveShaders::LiveShaders(GLProcLookup lookup, std::string root, Clock::duration settle)
    : root_(root), files_(std::move(root), settle) {
    load(lookup);
}

bool LiveShaders::rebuild(Demo& demo, size_t index, Program& program, bool force, Clock::time_point seen) {
    const ProgramSource& source = *program.source;
    const Clock::time_point spliceStart = Clock::now();
    // Every file the splicer reads is also handed to the watcher with the text read. A failed read
    // returns false, and the splicer then reports it as an error.
    const ShaderFileReader read = [this](const std::string& name, std::string& text) {
        if (!readWholeFile(root_ + "/" + name, text)) return false;
        files_.readAs(name, text);
        return true;
    };
    LiveRebuild report;
    report.program = program.name;
    report.changeSeen = seen;

    // Stage slots that are never spliced are compared with program.texts below like the others, so
    // absent stages take part in the sameness test.
    SplicedShader spliced[3];
    std::vector<std::string> files;
    std::vector<LiveMessage> problems;
    for (int stage = 0; stage < 3; ++stage) {
        const ShaderStage* stageSource = stageOf(source, stage);
        if (stageSource == nullptr) continue;
        SpliceError error;
        const bool ok = spliceShader({stageSource->file, stageSource->includeDir, stageSource->define}, read, spliced[stage], error);
        for (const std::string& name : spliced[stage].files) files.push_back(name);
        if (!ok) {
            if (!error.missing.empty()) files.push_back(error.missing);
            // A splice failure keeps the file and line the splicer named. The missing file was
            // added to files above, so it stays watched until it appears.
            problems.push_back({error.file, error.line, 0, error.text, program.name});
        }
    }
    // Watch every file read, and a missing one until it appears.
    program.files.clear();
    for (const std::string& name : files) {
        bool known = false;
        for (const std::string& f : program.files) known = known || f == name;
        if (!known) program.files.push_back(name);
        files_.watch(name);
    }
    report.spliceMilliseconds = Milliseconds(Clock::now() - spliceStart).count();

    // Splice errors end here without compiling, and the previous program keeps running. The
    // attempt still counts, which ends a waitForRebuild.
    if (!problems.empty()) {
        program.messages = problems;
        report.finished = Clock::now();
        lastRebuilds_.push_back(report);
        ++attempts_;
        return false;
    }
    bool same = true;
    for (int stage = 0; stage < 3; ++stage) same = same && spliced[stage].text == program.texts[stage];
    // Identical texts skip the compile unless forced. No report is kept and attempts_ does not
    // move, so waitForRebuild keeps polling. At start-up this leaves alone every program whose
    // disk text matches the embedded one.
    if (same && !force) {
        program.messages.clear();
        return false;
    }

    const Clock::time_point compileStart = Clock::now();
    const char* texts[3];
    for (int stage = 0; stage < 3; ++stage) {
        texts[stage] = stageOf(source, stage) != nullptr ? spliced[stage].text.c_str() : nullptr;
    }
    ShaderProgram built = 0;
    const ProgramBuildResult result = buildProgramChecked(*this, built, texts[0], texts[1], texts[2]);
    // glFinish makes compileMilliseconds cover the driver's whole compile and link, not just the
    // queued calls.
    glFinish();
    ++compileCount_;
    report.compileMilliseconds = Milliseconds(Clock::now() - compileStart).count();

    program.messages.clear();
    if (result.ok()) {
        // Only a successful build replaces the Demo's program and updates texts. After a failure
        // the old texts stay, so the next save is compared against them.
        demo.replaceProgram(index, built);
        for (int stage = 0; stage < 3; ++stage) program.texts[stage] = spliced[stage].text;
        ++rebuildCount_;
        report.built = true;
    } else {
        // Each stage that failed has its log mapped back through its splice to the edited file and
        // line.
        for (int stage = 0; stage < 3; ++stage) {
            if (result.compiled[stage]) continue;
            for (const ShaderMessage& m : mapCompilerLog(result.compileLogs[stage], spliced[stage])) {
                program.messages.push_back({m.file, m.line, 0, m.text, program.name});
            }
        }
        // The link log is read only when every stage's compiled flag is set, because then the
        // failure came from linking.
        if (result.compiled[0] && result.compiled[1] && result.compiled[2]) {
            // Link messages name no line; they belong to the program as a whole.
            for (const ShaderMessage& m : mapCompilerLog(result.linkLog, SplicedShader{})) {
                program.messages.push_back({std::string(), 0, 0, m.text, program.name});
            }
        }
        // A failure that produced no message still leaves one, so the overlay shows that the
        // program did not build.
        if (program.messages.empty()) program.messages.push_back({"", 0, 0, "failed to build", program.name});
    }
    report.finished = Clock::now();
    lastRebuilds_.push_back(report);
    ++attempts_;
    return report.built;
}

void LiveShaders::gatherMessages() {
    messages_.clear();
    for (const Program& program : programs_) {
        messages_.insert(messages_.end(), program.messages.begin(), program.messages.end());
    }
}

// Starts every program anew from Demo::programList, in its order, so indices match the slots that
// replaceProgram takes.
void LiveShaders::start(Demo& demo, Clock::time_point now) {
    started_ = true;
    lastRebuilds_.clear();
    const std::vector<ProgramInUse> list = demo.programList();
    programs_.assign(list.size(), Program{});
    for (size_t i = 0; i < list.size(); ++i) {
        Program& program = programs_[i];
        program.source = list[i].source;
        program.name = list[i].source->name;
        // The program runs the embedded texts (when it has been built at all).
        for (int stage = 0; stage < 3; ++stage) {
            const ShaderStage* source = stageOf(*list[i].source, stage);
            // A slot whose program id is 0 keeps empty texts. These differ from any non-empty
            // spliced text, so the first pass compiles it.
            if (source != nullptr && list[i].program != 0) program.texts[stage] = source->text;
        }
        rebuild(demo, i, program, false, now);
    }
    gatherMessages();
}

// The first call only runs start(). Every later call returns 0 until the watcher reports the files
// settled.
int LiveShaders::pollAt(Demo& demo, Clock::time_point now) {
    if (!started_) {
        const int before = rebuildCount_;
        start(demo, now);
        return rebuildCount_ - before;
    }
    if (!files_.settled(now)) return 0;

    lastRebuilds_.clear();
    const int before = rebuildCount_;
    for (size_t i = 0; i < programs_.size(); ++i) {
        bool affected = false;
        for (const std::string& name : programs_[i].files) affected = affected || files_.changed(name);
        // Each program reading any changed file is rebuilt once, stamped with the time the first
        // change was seen. The changes are then cleared so the next settle starts fresh.
        if (affected) rebuild(demo, i, programs_[i], false, files_.firstChange());
    }
    files_.clearChanges();
    gatherMessages();
    return rebuildCount_ - before;
}

int LiveShaders::rebuildAll(Demo& demo) {
    const Clock::time_point now = Clock::now();
    if (!started_) start(demo, now);
    lastRebuilds_.clear();
    const int before = rebuildCount_;
    // Forcing compiles every program, even one that start() compiled a moment earlier.
    for (size_t i = 0; i < programs_.size(); ++i) rebuild(demo, i, programs_[i], true, now);
    gatherMessages();
    return rebuildCount_ - before;
}

bool LiveShaders::waitForRebuild(Demo& demo, Clock::duration timeout) {
    const Clock::time_point end = Clock::now() + timeout;
    const int attempts = attempts_;
    while (Clock::now() < end) {
        // A swap ends the wait with true. An attempts_ change without a swap is a failure and ends
        // it with false.
        if (poll(demo) > 0) return true;
        // A rebuild that failed (or found a file missing) ends the wait too.
        if (attempts_ != attempts) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}
