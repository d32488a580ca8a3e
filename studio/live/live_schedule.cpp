#include "studio/live/live_schedule.h"

#include <cstdio>
#include <filesystem>
#include <thread>
#include <utility>

namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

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
      running_(builtCodeHash()),
      wanted_(running_) {}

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
    bool swapped = false;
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
    if (snapshot.sameAsBuild()) {
        next_.reset();
        useBuiltIn();
        messages_.clear();
        ++outcomes_;
        swap_ = {seen, seen, seen, Clock::now()};
        report("schedule: " + changes() + " as built: running the studio's own schedule again");
        return true;
    }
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
    job_ = std::async(std::launch::async, [compiler, snapshot, link] { return compiler->build(snapshot, link); });
}

bool LiveSchedule::takeBuild(ScheduleBuild build) {
    swap_.built = Clock::now();
    bool swapped = false;
    if (!build.linked) {
        if (!build.ok) {
            report("schedule: cannot compile the schedule here, so saves of it will not show: " +
                   (build.messages.empty() ? std::string("no message") : build.messages.front().describe()));
        }
    } else if (build.code != wanted_) {
        // The tree has moved on since this build started.
    } else if (!build.ok) {
        ++outcomes_;
        messages_ = build.messages;
        report("schedule: " + changes() + " failed to build; the running schedule stays");
        for (const LiveMessage& message : messages_) report("schedule: " + message.describe());
    } else {
        ++outcomes_;
        auto module = std::make_unique<ScheduleModule>();
        std::string error;
        if (!module->load(build.modulePath, error)) {
            messages_ = {{"", 0, 0, error, ""}};
            report("schedule: " + error);
        } else {
            demo_.useScheduleCode(module->code());
            // The old module goes once nothing runs its code.
            std::string oldPath = module_ ? module_->path() : std::string();
            module_ = std::move(module);
            std::error_code ignored;
            if (!oldPath.empty()) std::filesystem::remove(oldPath, ignored);
            running_ = build.code;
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
                   ", running " + milliseconds(Milliseconds(swap_.loaded - swap_.changeSeen).count()) +
                   " after the change was seen");
        }
    }
    lastBuild_ = std::move(build);
    if (next_) {
        const ScheduleSnapshot next = *next_;
        next_.reset();
        if (next.code != running_) startBuild(next, true, nextSeen_);
    }
    return swapped;
}

std::string LiveSchedule::changes() const {
    return changed_.empty() ? "the schedule under " + root_ : listed(changed_);
}

void LiveSchedule::useBuiltIn() {
    demo_.useScheduleCode(builtInScheduleCode());
    module_.reset();
    running_ = builtCodeHash();
}

bool LiveSchedule::waitForSwap(Clock::duration timeout) {
    const Clock::time_point end = Clock::now() + timeout;
    const int outcomes = outcomes_;
    while (Clock::now() < end) {
        if (poll()) return true;
        if (outcomes_ != outcomes) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}
