/*
 * Keeps the demo running the schedule a watched source tree describes, building it off the calling
 * thread. Each poll handles, in order, a fault caught by the guard, a finished background build,
 * then a settled set of file changes; a changed tree starts a compile, link and check job, and a
 * build still matching wanted_ is loaded and handed to the demo under the guard. running_ and
 * wanted_ hold code hashes, module_ and lastGood_ the loaded modules, and outcomes_ counts each
 * decided change so waitForSwap can tell a refusal from a swap.
 */
#include "studio/live/live_schedule.h"

#include <cstdio>
#include <filesystem>
#include <thread>
#include <utility>

namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

// Joins with commas and "and" before the last: {a, b, c} gives "a, b and c"; one name stands alone
// and none gives an empty string.
std::string listed(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
        out += names[i];
    }
    return out;
}

std::string milliseconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f ms", value);
    return text;
}

}  // namespace

LiveSchedule::LiveSchedule(Demo& demo, std::string root, std::string folder, Clock::duration settle)
    : demo_(demo),
      root_(root),
      files_(std::move(root), settle),
      compiler_(std::make_unique<ScheduleCompiler>(std::move(folder))),
      checker_(scheduleCheckerPath()),
      running_(builtCodeHash()),
      wanted_(running_) {}

// The job holds a raw pointer to the compiler, so it must finish before members go; the demo is
// put back on built-in code before a loaded module is unloaded.
LiveSchedule::~LiveSchedule() {
    if (job_.valid()) job_.wait();
    if (module_) useBuiltIn();
}

std::vector<std::string> LiveSchedule::takeLog() {
    std::vector<std::string> lines;
    lines.swap(log_);
    return lines;
}

bool LiveSchedule::pollAt(Clock::time_point now) {
    bool swapped = guard_.tripped() && takeFault();
    // wait_for with zero time only tests readiness; get() then empties the future, so each build
    // is taken once.
    if (job_.valid() && job_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        swapped = takeBuild(job_.get());
    }
    if (!started_) {
        started_ = true;
        swapped = takeTree(now, true) || swapped;
    } else if (files_.settled(now)) {
        swapped = takeTree(files_.firstChange(), false) || swapped;
    }
    return swapped;
}

bool LiveSchedule::takeTree(Clock::time_point seen, bool first) {
    // The changed names are kept for the reports before the watcher's list is cleared.
    changed_ = files_.changedFiles();
    files_.clearChanges();
    const ScheduleSnapshot snapshot = readSchedule(root_);
    for (const SourceFile& file : snapshot.files) files_.readAs(file.name, file.text);
    for (const std::string& name : snapshot.unreadable) files_.watch(name);

    if (!snapshot.unreadable.empty() || !snapshot.sharedChanges.empty()) {
        // Nothing is built: the running code stays what the tree should ask for.
        next_.reset();
        wanted_ = running_;
        ++outcomes_;
        std::string line;
        if (!snapshot.unreadable.empty()) {
            line = listed(snapshot.unreadable) + " cannot be read; the running schedule stays";
        } else {
            line = listed(snapshot.sharedChanges) + (snapshot.sharedChanges.size() == 1 ? " changes" : " change") +
                   " what the running studio shares with the schedule (the Timeline it was built with); "
                   "build the studio from this tree and restart it to take that";
        }
        messages_ = {{"", 0, 0, line, ""}};
        report("schedule: " + line);
        return false;
    }

    // wanted_ is set before any build starts, so a build finishing for an older tree is recognised
    // as stale in takeBuild.
    wanted_ = snapshot.code;
    if (snapshot.code == running_) {
        next_.reset();
        if (!messages_.empty()) report("schedule: the running schedule is the tree's again");
        messages_.clear();
        // Compiles the build's schedule, unloaded, so that the first save
        // only compiles what it changed.
        if (first) startBuild(snapshot, false, seen);
        return false;
    }
    // A tree equal to what the studio was built with needs no compile: the built-in code returns
    // at once and this counts as a swap.
    if (snapshot.sameAsBuild()) {
        next_.reset();
        useBuiltIn();
        messages_.clear();
        ++outcomes_;
        swap_ = {seen, seen, seen, Clock::now()};
        report("schedule: " + changes() + " as built: running the studio's own schedule again");
        return true;
    }
    // While a job runs only the newest snapshot waits; an older queued one is replaced.
    if (job_.valid()) {
        next_ = std::make_unique<ScheduleSnapshot>(snapshot);
        nextSeen_ = seen;
        return false;
    }
    startBuild(snapshot, true, seen);
    return false;
}

void LiveSchedule::startBuild(const ScheduleSnapshot& snapshot, bool link, Clock::time_point seen) {
    swap_ = ScheduleSwapTimes{};
    swap_.changeSeen = seen;
    swap_.buildStarted = Clock::now();
    ScheduleCompiler* compiler = compiler_.get();
    const std::string checker = checker_;
    // The lambda captures copies of the snapshot and checker path, so the job reads no member but
    // the compiler; only a build that compiled and linked is checked.
    job_ = std::async(std::launch::async, [compiler, checker, snapshot, link] {
        CheckedScheduleBuild checked{compiler->build(snapshot, link), ScheduleCheck{}};
        if (checked.build.ok && checked.build.linked) {
            checked.check = checkScheduleModule(checker, checked.build.modulePath, compiler->treeFolder(),
                                                scheduleCheckTimeLimitMilliseconds);
        }
        return checked;
    });
}

bool LiveSchedule::takeBuild(CheckedScheduleBuild checked) {
    ScheduleBuild& build = checked.build;
    swap_.built = Clock::now();
    bool swapped = false;
    // An unlinked build is the warm-up compile from the first read; only its failure is reported,
    // and it does not count as an outcome.
    if (!build.linked) {
        if (!build.ok) {
            report("schedule: cannot compile the schedule here, so saves of it will not show: " +
                   (build.messages.empty() ? std::string("no message") : build.messages.front().describe()));
        }
    } else if (build.code != wanted_) {
        // The tree has moved on since this build started.
    } else if (!build.ok) {
        // Outcomes count only builds for the current tree, so waitForSwap keeps waiting across
        // stale ones.
        ++outcomes_;
        messages_ = build.messages;
        report("schedule: " + changes() + " failed to build; the running schedule stays");
        for (const LiveMessage& message : messages_) report("schedule: " + message.describe());
    } else if (!checked.check.clean()) {
        // The module never reaches this process: it is left unloaded and
        // its file goes.
        ++outcomes_;
        messages_ = {checked.check.message()};
        report("schedule: " + messages_.front().describe() + "; the running schedule stays");
        std::error_code ignored;
        std::filesystem::remove(build.modulePath, ignored);
    } else {
        ++outcomes_;
        const double lastCheckMilliseconds = checked.check.milliseconds;
        auto module = std::make_unique<ScheduleModule>();
        std::string error;
        if (!module->load(build.modulePath, error)) {
            messages_ = {{"", 0, 0, error, ""}};
            report("schedule: " + error);
        } else {
            adopt(std::move(module), build.code);
            messages_.clear();
            swap_.loaded = Clock::now();
            swapped = true;
            std::string compiled;
            for (const std::string& unit : build.compiledUnits) {
                compiled += (compiled.empty() ? "" : ", ") + std::filesystem::path(unit).filename().string();
            }
            report("schedule: rebuilt after " + changes() + " changed: compiled " +
                   (compiled.empty() ? std::string("nothing") : compiled) + " in " +
                   milliseconds(build.compileMilliseconds) + ", linked in " + milliseconds(build.linkMilliseconds) +
                   ", checked over the seek grid in " + milliseconds(lastCheckMilliseconds) +
                   ", running " + milliseconds(Milliseconds(swap_.loaded - swap_.changeSeen).count()) +
                   " after the change was seen");
        }
    }
    lastBuild_ = std::move(build);
    // The last check is replaced only by linked builds, so the warm-up compile leaves it intact.
    if (lastBuild_.linked) lastCheck_ = std::move(checked.check);
    if (next_) {
        const ScheduleSnapshot next = *next_;
        next_.reset();
        // A queued snapshot equal to the running code is dropped rather than built.
        if (next.code != running_) startBuild(next, true, nextSeen_);
    }
    return swapped;
}

std::string LiveSchedule::changes() const {
    return changed_.empty() ? "the schedule under " + root_ : listed(changed_);
}

void LiveSchedule::useBuiltIn() {
    demo_.useScheduleCode(builtInScheduleCode());
    guard_.release();
    module_.reset();
    lastGood_.reset();
    running_ = lastGoodCode_ = builtCodeHash();
}

void LiveSchedule::adopt(std::unique_ptr<ScheduleModule> module, uint64_t code) {
    // The guard falls back to whatever ran before this module: the previous module, or the
    // built-in code.
    const ScheduleCode fallback = module_ ? module_->code() : builtInScheduleCode();
    ScheduleCode handed = module->code();
    ModuleRange range;
    // If the update function lies in no known module range, the code is handed over unguarded.
    if (findModuleRange(reinterpret_cast<const void*>(handed.update), range)) {
        handed = guard_.guard(handed, range, fallback);
    }
    demo_.useScheduleCode(handed);
    // The module before the last good one goes once nothing runs its code.
    const std::string oldPath = lastGood_ ? lastGood_->path() : std::string();
    lastGood_ = std::move(module_);
    // Order matters: lastGoodCode_ takes running_ before running_ becomes the new hash, and the
    // oldest file is removed only after the demo has switched.
    lastGoodCode_ = running_;
    module_ = std::move(module);
    running_ = code;
    std::error_code ignored;
    if (!oldPath.empty()) std::filesystem::remove(oldPath, ignored);
}

bool LiveSchedule::takeFault() {
    const ScheduleFault fault = guard_.fault();
    ScheduleCheck check;
    // A timeout maps to timeOut, a fault with no signal to exception, any other to fault, so the
    // fault is reported like a failed check.
    check.result = fault.timedOut         ? ScheduleCheck::Result::timeOut
                   : fault.signal.empty() ? ScheduleCheck::Result::exception
                                          : ScheduleCheck::Result::fault;
    check.timeLimitMilliseconds = scheduleCallTimeLimitMilliseconds;
    check.signal = fault.signal;
    check.stackOverflow = fault.stackOverflow;
    check.what = fault.what;
    check.seconds = static_cast<double>(fault.time);
    check.scene = fault.scene;
    check.offset = fault.offset;
    if (module_ && fault.offset != 0) {
        scheduleModulePlace(module_->path(), fault.offset, compiler_->treeFolder(), check.file, check.line);
    }

    // The last good code again, guarded in its turn (with the built-in code
    // behind it); the module that faulted goes.
    const std::string faultyPath = module_ ? module_->path() : std::string();
    module_ = std::move(lastGood_);
    running_ = lastGoodCode_;
    lastGoodCode_ = builtCodeHash();
    ScheduleCode handed = builtInScheduleCode();
    ModuleRange range;
    if (module_ && findModuleRange(reinterpret_cast<const void*>(module_->code().update), range)) {
        handed = guard_.guard(module_->code(), range, builtInScheduleCode());
    } else {
        // With no restored module, or one outside any known range, the guard is released and the
        // demo gets that module's code unguarded or the built-in code.
        guard_.release();
        if (module_) handed = module_->code();
    }
    demo_.useScheduleCode(handed);
    std::error_code ignored;
    // The faulted module's file is removed only after the demo has been handed other code.
    if (!faultyPath.empty()) std::filesystem::remove(faultyPath, ignored);

    messages_ = {check.message()};
    report("schedule: " + messages_.front().describe() + " while playing; the last good schedule runs again");
    return true;
}

bool LiveSchedule::waitForSwap(Clock::duration timeout) {
    const Clock::time_point end = Clock::now() + timeout;
    // Polls every 2 ms until a swap, an outcome that is not a swap (seen as a change in
    // outcomes_), or the timeout; a swap wins when both happen in one poll.
    const int outcomes = outcomes_;
    while (Clock::now() < end) {
        if (poll()) return true;
        if (outcomes_ != outcomes) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}
