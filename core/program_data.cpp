/*
 * Finds the files that ship with a program, and the source tree it edits, by trying paths built
 * from the program's folder in a fixed order. programDataCandidates makes the ordered list and
 * findProgramData returns the first entry that regularFileReadable accepts. findSourceTree climbs
 * from the normalized program folder and only then falls back to builtFrom. Every existence test
 * goes through regularFileReadable, so a folder or FIFO at a candidate path is skipped rather than
 * waited on.
 */
#include "core/program_data.h"

#include <filesystem>
#include <system_error>

#include "core/regular_file.h"

namespace {

namespace fs = std::filesystem;

// The folder made absolute and without . or .. parts, as far as it exists.
fs::path normalFolder(const std::string& folder) {
    std::error_code code;
    // When either step reports an error through `code`, the folder is only normalized lexically
    // and stays relative if it was given relative.
    fs::path path = fs::weakly_canonical(fs::absolute(folder, code), code);
    if (code) path = fs::path(folder).lexically_normal();
    return path;
}

}  // namespace

std::vector<std::string> programDataCandidates(const std::string& programFolder, const std::string& relative,
                                               const std::string& installedData) {
    // An empty folder means the current one. For "build/bin" and "music/a.mp3" the list is
    // "build/bin/music/a.mp3", then "build/music/a.mp3", then with installedData "../share" it is
    // "build/share/music/a.mp3".
    const fs::path folder(programFolder.empty() ? "." : programFolder);
    std::vector<std::string> candidates{(folder / relative).lexically_normal().string(),
                                        (folder / ".." / relative).lexically_normal().string()};
    if (!installedData.empty()) candidates.push_back((folder / installedData / relative).lexically_normal().string());
    return candidates;
}

std::string findProgramData(const std::string& programFolder, const std::string& relative,
                            const std::string& installedData) {
    for (const std::string& candidate : programDataCandidates(programFolder, relative, installedData)) {
        if (regularFileReadable(candidate)) return candidate;
    }
    return "";
}

bool isSourceTree(const std::string& folder) {
    return !folder.empty() && regularFileReadable((fs::path(folder) / "timeline" / "scene_schedule.cpp").string());
}

std::string findSourceTree(const std::string& programFolder, const std::string& builtFrom,
                           const std::string& buildFolder) {
    fs::path folder = normalFolder(programFolder.empty() ? "." : programFolder);
    // Looks at the folder, its parent and its grandparent, and stops early at the root, whose
    // parent is itself.
    for (int up = 0; up <= 2 && !folder.empty(); ++up) {
        if (isSourceTree(folder.string())) return folder.string();
        if (folder == folder.parent_path()) break;
        folder = folder.parent_path();
    }
    if (builtFrom.empty() || buildFolder.empty() || !isSourceTree(builtFrom)) return "";
    // Still in its build folder: the program there is the build's own.
    const fs::path program = normalFolder(programFolder.empty() ? "." : programFolder);
    const fs::path build = normalFolder(buildFolder);
    const fs::path inside = program.lexically_relative(build);
    // An empty result means the two paths cannot be related, and a leading ".." means the program
    // lies outside the build folder. For build "/src/out", program "/src/out/bin" gives "bin" and
    // so builtFrom, while "/usr/bin" gives "../../usr/bin" and so "".
    if (inside.empty() || *inside.begin() == "..") return "";
    return builtFrom;
}
