/*
 * Builds a profile's CSV and per-scene table from frames measured on two clocks, wall and
 * processor. kClockColumns pairs each clock's field in ClockTimes with its field in ClockSpreads
 * and its unit. The header, the rows and the per-scene spreads all loop over it, so the clocks
 * come out in one order everywhere: wall first, then processor. Whether a part ran is read from
 * its wall time alone, and the costliest part and the slowest frames also go by the wall clock.
 */
#include "studio/profile/profile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/median.h"
#include "demo/scene_table.h"
#include "studio/transport/transport.h"

const char* profilePartName(int part) {
    if (part == profileScenePart) return "scene pass";
    if (part == profileLayersPart) return "layers";
    // Part 2 is post pass 0, part 3 post pass 1 and so on, matching profilePostPart.
    return postPassInfo(part - 2).name;
}

std::vector<float> profileTimes(double everySeconds) {
    std::vector<float> times;
    // The last sample is the one that does not pass the end, allowing for
    // the rounding of a step that divides the production evenly.
    const long count = static_cast<long>(std::floor(productionEndTime / everySeconds + 1e-9)) + 1;
    for (long k = 0; k < count; ++k) times.push_back(seekFrameTime(seekFrameNear(static_cast<double>(k) * everySeconds)));
    return times;
}

namespace {

// A CSV field, quoted where it holds a comma or a quote.
std::string csvField(const std::string& text) {
    // A newline also forces quoting, and each quote inside is doubled.
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string milliseconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// Each clock with its unit and the spreads' field for it.
struct ClockColumn {
    // Member pointers let one loop read ClockTimes::wall or ::processor and write the matching
    // Spread.
    ProfileClock times;
    Spread ClockSpreads::*spreads;
    const char* unit;
};
// This order sets the column order: every wall column, then every processor column.
const ClockColumn kClockColumns[] = {{&ClockTimes::wall, &ClockSpreads::wall, "ms"},
                                     {&ClockTimes::processor, &ClockSpreads::processor, "CPU ms"}};

Spread spreadOf(std::vector<double> values) {
    Spread spread;
    spread.frames = static_cast<int>(values.size());
    if (values.empty()) return spread;
    spread.maximum = *std::max_element(values.begin(), values.end());
    spread.median = median(std::move(values));
    return spread;
}

}  // namespace

std::string profileCsvHeader() {
    std::string header = "time (s),scene,scene name";
    for (const ClockColumn& clock : kClockColumns) {
        // With parts named scene pass and layers, the header runs frame (ms),scene pass
        // (ms),layers (ms) and so on, then frame (CPU ms),scene pass (CPU ms) and so on.
        header += std::string(",frame (") + clock.unit + ")";
        for (int part = 0; part < profilePartCount; ++part) {
            header += "," + csvField(std::string(profilePartName(part)) + " (" + clock.unit + ")");
        }
    }
    return header + "\n";
}

std::string profileCsvRow(const ProfileFrame& frame) {
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", static_cast<double>(frame.time));
    std::string row = std::string(time) + "," + std::to_string(frame.scene) + "," + csvField(sceneName(frame.scene));
    for (const ClockColumn& clock : kClockColumns) {
        row += "," + milliseconds(frame.frame.*clock.times);
        for (int part = 0; part < profilePartCount; ++part) {
            // A part not run leaves an empty cell on both clocks, since ran() tests only the wall
            // time.
            row += "," + (frame.ran(part) ? milliseconds(frame.parts[part].*clock.times) : std::string());
        }
    }
    return row + "\n";
}

std::string profileCsv(const std::vector<ProfileFrame>& frames) {
    std::string csv = profileCsvHeader();
    for (const ProfileFrame& frame : frames) csv += profileCsvRow(frame);
    return csv;
}

int ProfileFrame::costliestPart() const {
    int costliest = profileScenePart;
    for (int part = 0; part < profilePartCount; ++part) {
        // Ties keep the earlier part; a part not run holds -1 and cannot beat a part that ran.
        if (parts[part].wall > parts[costliest].wall) costliest = part;
    }
    return costliest;
}

int SceneProfile::costliestPart() const {
    int costliest = profileScenePart;
    for (int part = 0; part < profilePartCount; ++part) {
        if (parts[part].wall.frames > 0 && parts[part].wall.median > parts[costliest].wall.median) costliest = part;
    }
    return costliest;
}

std::vector<SceneProfile> profileByScene(const std::vector<ProfileFrame>& frames) {
    std::vector<int> order;
    for (const ProfileFrame& frame : frames) {
        if (std::find(order.begin(), order.end(), frame.scene) == order.end()) order.push_back(frame.scene);
    }
    std::vector<SceneProfile> scenes;
    for (int scene : order) {
        SceneProfile profile;
        profile.scene = scene;
        // The frames are scanned once per clock; each clock's vectors start empty, so the two
        // clocks' spreads are built apart.
        for (const ClockColumn& clock : kClockColumns) {
            std::vector<double> frameTimes, partTimes[profilePartCount];
            for (const ProfileFrame& frame : frames) {
                if (frame.scene != scene) continue;
                frameTimes.push_back(frame.frame.*clock.times);
                for (int part = 0; part < profilePartCount; ++part) {
                    // Only frames that ran a part feed its spread, so the frame count can differ
                    // from part to part.
                    if (frame.ran(part)) partTimes[part].push_back(frame.parts[part].*clock.times);
                }
            }
            profile.frame.*clock.spreads = spreadOf(std::move(frameTimes));
            for (int part = 0; part < profilePartCount; ++part) {
                profile.parts[part].*clock.spreads = spreadOf(std::move(partTimes[part]));
            }
        }
        scenes.push_back(profile);
    }
    return scenes;
}

namespace {

// One line of the table: a frame's or a part's spreads on both clocks.
std::string tableLine(const char* name, const ClockSpreads& spreads) {
    char line[160];
    // not run is decided by the wall spread alone; otherwise the line gives the median and the
    // maximum on each clock, in the order of profileTable's column header.
    if (spreads.wall.frames == 0) {
        std::snprintf(line, sizeof line, "  %-26s %10s\n", name, "not run");
    } else {
        std::snprintf(line, sizeof line, "  %-26s %10.1f %10.1f %10.1f %10.1f\n", name, spreads.wall.median,
                      spreads.wall.maximum, spreads.processor.median, spreads.processor.maximum);
    }
    return line;
}

}  // namespace

std::string profileTable(const std::vector<SceneProfile>& scenes) {
    std::string table;
    char line[160];
    for (const SceneProfile& scene : scenes) {
        // The frame count comes from the wall spread; both clocks take every frame of the scene.
        const int frames = scene.frame.wall.frames;
        std::snprintf(line, sizeof line, "\nscene %d, %s: %d frame%s, the costliest part %s\n", scene.scene,
                      sceneName(scene.scene), frames, frames == 1 ? "" : "s", profilePartName(scene.costliestPart()));
        table += line;
        std::snprintf(line, sizeof line, "  %-26s %10s %10s %10s %10s\n", "", "median ms", "max ms", "median CPU",
                      "max CPU");
        table += line;
        table += tableLine("frame", scene.frame);
        for (int part = 0; part < profilePartCount; ++part) table += tableLine(profilePartName(part), scene.parts[part]);
    }
    return table;
}

std::vector<size_t> slowestFrames(const std::vector<ProfileFrame>& frames, size_t count) {
    std::vector<size_t> order(frames.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // stable_sort keeps equal wall times in index order, so the earlier of two equal frames comes
    // first.
    std::stable_sort(order.begin(), order.end(), [&frames](size_t a, size_t b) {
        return frames[a].frame.wall > frames[b].frame.wall;
    });
    // A count above the number of frames returns every index.
    order.resize(std::min(count, order.size()));
    return order;
}
