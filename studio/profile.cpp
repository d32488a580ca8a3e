/*
 * Turns measured frames into a CSV and a per-scene table, and writes files whole. Each
 * ProfileFrame carries one frame time and one time per part. profileByScene folds the frames into
 * one SceneProfile per scene, with a median and a maximum for each figure, and profileTable reads
 * those results while slowestFrames ranks the frames directly. Files go to a temporary beside the
 * target that is renamed over it, so the target changes only after the whole text was written and
 * closed; canWriteFile checks ahead by making and removing that same temporary.
 */
#include "studio/profile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/median.h"
#include "studio/overlay.h"
#include "studio/transport.h"

// Parts 0 and 1 are named here; every later part is a post pass, part 2 being post pass 0.
const char* profilePartName(int part) {
    if (part == profileScenePart) return "scene pass";
    if (part == profileLayersPart) return "layers";
    return postPassInfo(part - 2).name;
}

std::vector<float> profileTimes(double everySeconds) {
    std::vector<float> times;
    // The last sample is the one that does not pass the end, allowing for
    // the rounding of a step that divides the production evenly.
    const long count = static_cast<long>(std::floor(productionEndTime / everySeconds + 1e-9)) + 1;
    // The time stored is that of the grid frame nearest k * everySeconds, not the product itself.
    for (long k = 0; k < count; ++k) times.push_back(seekFrameTime(seekFrameNear(static_cast<double>(k) * everySeconds)));
    return times;
}

namespace {

// A CSV field, quoted where it holds a comma or a quote.
std::string csvField(const std::string& text) {
    // A newline also forces quoting; each quote inside is doubled, so a"b becomes "a""b".
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// Three decimals, so 1.23456 becomes 1.235.
std::string milliseconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// Takes the values by copy so that median may reorder them; the maximum is read before the vector
// is moved away, and an empty list leaves frames, median and maximum at 0.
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
    // Part columns follow part order after these four, so part k is in the column at index 4 + k;
    // profileCsvRow must keep the same order.
    std::string header = "time (s),scene,scene name,frame (ms)";
    for (int part = 0; part < profilePartCount; ++part) {
        header += "," + csvField(std::string(profilePartName(part)) + " (ms)");
    }
    return header + "\n";
}

std::string profileCsvRow(const ProfileFrame& frame) {
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", static_cast<double>(frame.time));
    std::string row = std::string(time) + "," + std::to_string(frame.scene) + "," + csvField(sceneName(frame.scene)) +
                      "," + milliseconds(frame.frameMilliseconds);
    // partNotRun becomes an empty cell rather than -1.000; every other value gets three decimals.
    for (double part : frame.partMilliseconds) row += "," + (part == partNotRun ? std::string() : milliseconds(part));
    return row + "\n";
}

std::string profileCsv(const std::vector<ProfileFrame>& frames) {
    std::string csv = profileCsvHeader();
    for (const ProfileFrame& frame : frames) csv += profileCsvRow(frame);
    return csv;
}

int ProfileFrame::costliestPart() const {
    // Strict > keeps the earlier part on ties and the scene pass when no part is longer; a part
    // not run holds -1 and so cannot beat a part that ran.
    int costliest = profileScenePart;
    for (int part = 0; part < profilePartCount; ++part) {
        if (partMilliseconds[part] > partMilliseconds[costliest]) costliest = part;
    }
    return costliest;
}

int SceneProfile::costliestPart() const {
    int costliest = profileScenePart;
    for (int part = 0; part < profilePartCount; ++part) {
        // A part with no frames is skipped; ties keep the earlier part, as in ProfileFrame.
        if (parts[part].frames > 0 && parts[part].median > parts[costliest].median) costliest = part;
    }
    return costliest;
}

std::vector<SceneProfile> profileByScene(const std::vector<ProfileFrame>& frames) {
    // Scenes are listed by first appearance through a linear search, and each scene then scans all
    // frames again.
    std::vector<int> order;
    for (const ProfileFrame& frame : frames) {
        if (std::find(order.begin(), order.end(), frame.scene) == order.end()) order.push_back(frame.scene);
    }
    std::vector<SceneProfile> scenes;
    for (int scene : order) {
        SceneProfile profile;
        profile.scene = scene;
        // partTimes gathers only the frames that ran each part, so a part's frame count can be
        // below the scene's frame count.
        std::vector<double> frameTimes, partTimes[profilePartCount];
        for (const ProfileFrame& frame : frames) {
            if (frame.scene != scene) continue;
            frameTimes.push_back(frame.frameMilliseconds);
            for (int part = 0; part < profilePartCount; ++part) {
                if (frame.partMilliseconds[part] != partNotRun) partTimes[part].push_back(frame.partMilliseconds[part]);
            }
        }
        profile.frame = spreadOf(std::move(frameTimes));
        for (int part = 0; part < profilePartCount; ++part) profile.parts[part] = spreadOf(std::move(partTimes[part]));
        scenes.push_back(profile);
    }
    return scenes;
}

std::string profileTable(const std::vector<SceneProfile>& scenes) {
    std::string table;
    char line[160];
    for (const SceneProfile& scene : scenes) {
        // Each scene gets a heading, a column header, the frame line and one line per part; a part
        // with no frames reads not run.
        std::snprintf(line, sizeof line, "\nscene %d, %s: %d frame%s, the costliest part %s\n", scene.scene,
                      sceneName(scene.scene), scene.frame.frames, scene.frame.frames == 1 ? "" : "s",
                      profilePartName(scene.costliestPart()));
        table += line;
        std::snprintf(line, sizeof line, "  %-28s %12s %12s\n", "", "median ms", "maximum ms");
        table += line;
        std::snprintf(line, sizeof line, "  %-28s %12.1f %12.1f\n", "frame", scene.frame.median, scene.frame.maximum);
        table += line;
        for (int part = 0; part < profilePartCount; ++part) {
            const Spread& spread = scene.parts[part];
            if (spread.frames == 0) {
                std::snprintf(line, sizeof line, "  %-28s %12s\n", profilePartName(part), "not run");
            } else {
                std::snprintf(line, sizeof line, "  %-28s %12.1f %12.1f\n", profilePartName(part), spread.median,
                              spread.maximum);
            }
            table += line;
        }
    }
    return table;
}

std::vector<size_t> slowestFrames(const std::vector<ProfileFrame>& frames, size_t count) {
    std::vector<size_t> order(frames.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorting with > puts the slowest first, and stable_sort keeps equal times in index order.
    std::stable_sort(order.begin(), order.end(), [&frames](size_t a, size_t b) {
        return frames[a].frameMilliseconds > frames[b].frameMilliseconds;
    });
    // A count above the number of frames returns every index.
    order.resize(std::min(count, order.size()));
    return order;
}

namespace {

// Beside the file, so that the rename stays on one file system; named after
// the process, so that two profiles of one file do not share it.
std::string temporaryPath(const std::string& path) { return path + ".profiling-" + std::to_string(getpid()); }

}  // namespace

bool canWriteFile(const std::string& path, std::string& error) {
    std::error_code ignored;
    // The error_code form keeps a failed check from throwing; such a failure counts as not a
    // folder.
    if (std::filesystem::is_directory(path, ignored)) {
        error = path + " is a folder";
        return false;
    }
    // Making the temporary is what writing will do first.
    const std::string temporary = temporaryPath(path);
    std::FILE* probe = std::fopen(temporary.c_str(), "wb");
    if (probe == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    std::fclose(probe);
    // The probe is removed at once, so a successful check leaves no temporary behind.
    std::remove(temporary.c_str());
    return true;
}

bool writeFileWhole(const std::string& path, const std::string& text, std::string& error) {
    const std::string temporary = temporaryPath(path);
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // errno is saved before fclose, which may set it again; when the write itself succeeded, the
    // error reported is the one from fclose.
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = "cannot write " + path + ": " + std::strerror(written ? errno : writeErrno);
        std::remove(temporary.c_str());
        return false;
    }
    // The rename is the only step that touches path, so any failure before it leaves an existing
    // file as it was.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
