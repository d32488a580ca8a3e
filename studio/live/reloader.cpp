/*
 * Adapts the two live reloaders to the common Reloader interface. ShaderReloader wraps LiveShaders
 * and turns its counters and messages into log lines. ScheduleReloader forwards to LiveSchedule.
 * watchSchedule returns null when the schedule reloader is not compiled in.
 */
#include "studio/live/reloader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "demo/demo.h"
#include "studio/live/live_shaders_gl.h"
#if KALMERION_LIVE_SCHEDULE
#include "studio/live/live_schedule.h"
#endif

std::string LiveMessage::describe() const {
    std::string out;
    if (!file.empty()) {
        out = file;
        if (line > 0) out += ":" + std::to_string(line);
        if (line > 0 && column > 0) out += ":" + std::to_string(column);
        out += ": ";
    }
    out += text;
    if (!program.empty()) out += " (" + program + ")";
    return out;
}

namespace {

class ShaderReloader final : public Reloader {
public:
    ShaderReloader(GLProcLookup lookup, Demo& demo, const std::string& root) : demo_(demo), live_(lookup, root) {}

    LiveSwap poll() override {
        const int swapped = live_.poll(demo_);
        // compileCount moves only on a compile-and-link attempt. A poll that skipped unchanged
        // texts, or failed while splicing, therefore writes no timing lines.
        if (live_.compileCount() != compilesSeen_) {
            // Every attempt once, so that a terminal or a test sees what
            // the overlay shows.
            compilesSeen_ = live_.compileCount();
            for (const LiveRebuild& rebuild : live_.lastRebuilds()) {
                const double ms =
                    std::chrono::duration<double, std::milli>(rebuild.finished - rebuild.changeSeen).count();
                char line[256];
                std::snprintf(line, sizeof line, "%s %s (%.0f ms after the change was seen)",
                              rebuild.built ? "rebuilt" : "failed to build", rebuild.program.c_str(), ms);
                log_.push_back(line);
            }
        }
        std::vector<std::string> described;
        for (const LiveMessage& message : live_.messages()) described.push_back(message.describe());
        // Only messages missing from the last reported set are logged, so a problem that lasts
        // over many polls is written once. When every message clears, a single line says so.
        if (described != described_) {
            for (const std::string& message : described) {
                if (std::find(described_.begin(), described_.end(), message) == described_.end()) {
                    log_.push_back("shader: " + message);
                }
            }
            if (described.empty()) log_.push_back("every shader builds again");
            described_ = described;
        }
        return swapped > 0 ? LiveSwap::programs : LiveSwap::nothing;
    }

    const std::vector<LiveMessage>& messages() const override { return live_.messages(); }

    std::vector<std::string> takeLog() override {
        std::vector<std::string> log;
        // Swapping with an empty vector hands over the lines and leaves the log empty for the next
        // call.
        log.swap(log_);
        return log;
    }

private:
    Demo& demo_;
    LiveShaders live_;
    int compilesSeen_ = 0;
    std::vector<std::string> described_;  // the problems as last reported
    std::vector<std::string> log_;
};

#if KALMERION_LIVE_SCHEDULE
class ScheduleReloader final : public Reloader {
public:
    ScheduleReloader(Demo& demo, const std::string& root) : live_(demo, root) {}

    LiveSwap poll() override { return live_.poll() ? LiveSwap::schedule : LiveSwap::nothing; }
    const std::vector<LiveMessage>& messages() const override { return live_.messages(); }
    std::vector<std::string> takeLog() override { return live_.takeLog(); }

private:
    LiveSchedule live_;
};
#endif

}  // namespace

// KALMERION_LIVE_SCHEDULE is a build setting; a nonzero value means the schedule reloader is
// compiled in.
bool liveScheduleBuilt() { return KALMERION_LIVE_SCHEDULE != 0; }

std::unique_ptr<Reloader> watchShaders(GLProcLookup lookup, Demo& demo, const std::string& root) {
    return std::make_unique<ShaderReloader>(lookup, demo, root);
}

std::unique_ptr<Reloader> watchSchedule(Demo& demo, const std::string& root) {
#if KALMERION_LIVE_SCHEDULE
    return std::make_unique<ScheduleReloader>(demo, root);
#else
    (void)demo;
    (void)root;
    return nullptr;
#endif
}
