/*
 * Keeps one FileState per watched name under a root. A name is added on its first mention and
 * looked at on disk at once. settled() polls every file's size and modification time, hashing the
 * text when these differ or are too recent to trust. It marks each file whose text or state
 * changed and records the first and last change of the pending run. It returns true once the
 * settle time has passed since the last change, and the changed marks stay until clearChanges().
 */
#include "studio/live/watched_files.h"

#include <filesystem>
#include <functional>

#include "core/regular_file.h"

// The reference points into files_, and a later push_back may move the elements.
WatchedFiles::FileState& WatchedFiles::state(const std::string& name) {
    for (FileState& file : files_) {
        if (file.name == name) return file;
    }
    FileState file;
    file.name = name;
    look(file);
    files_.push_back(file);
    return files_.back();
}

void WatchedFiles::watch(const std::string& name) { state(name); }

void WatchedFiles::readAs(const std::string& name, const std::string& text) {
    // The hash is compared in settled() to tell apart saves that leave size and time the same.
    state(name).contentHash = std::hash<std::string>()(text);
}

void WatchedFiles::look(FileState& file) const {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path path = fs::path(root_) / file.name;
    const auto size = fs::file_size(path, error);
    // A missing file has size -1 and time 0, which differs from the state of any existing file.
    if (error) {
        file.exists = false;
        file.size = -1;
        file.modified = 0;
        return;
    }
    const auto modified = fs::last_write_time(path, error);
    file.exists = !error;
    file.size = static_cast<long long>(size);
    file.modified = error ? 0 : static_cast<long long>(modified.time_since_epoch().count());
}

bool WatchedFiles::recentlyModified(const FileState& file) const {
    using FileClock = std::filesystem::file_time_type::clock;
    // The age is counted in the file clock's ticks, the unit look() stores.
    const auto age = FileClock::now().time_since_epoch().count() - file.modified;
    const auto twoSeconds = std::chrono::duration_cast<FileClock::duration>(std::chrono::seconds(2)).count();
    return file.exists && age < twoSeconds;
}

bool WatchedFiles::settled(Clock::time_point now) {
    for (FileState& file : files_) {
        FileState seen = file;
        look(seen);
        const bool sameState = seen.exists == file.exists && seen.size == file.size && seen.modified == file.modified;
        // Two saves of one size within one tick of the file system's clock
        // leave the same time: while the time is that recent, compare texts.
        if (sameState && !recentlyModified(seen)) continue;
        std::string text;
        // An unreadable file hashes to 0.
        const size_t hash = readWholeFile(root_ + "/" + file.name, text) ? std::hash<std::string>()(text) : 0;
        // Only a file whose state and text are both unchanged is skipped.
        if (sameState && hash == file.contentHash) continue;
        file.contentHash = hash;
        file.exists = seen.exists;
        file.size = seen.size;
        file.modified = seen.modified;
        file.changed = true;
        // firstChange_ is set by the first change of a pending run only.
        if (!pending_) firstChange_ = now;
        pending_ = true;
        lastChange_ = now;
    }
    // With a settle time of 300 ms and a last change at 1.0 s, a poll at 1.2 s gives false and one
    // at 1.3 s gives true, ending the pending run.
    if (!pending_ || now - lastChange_ < settle_) return false;
    pending_ = false;
    return true;
}

bool WatchedFiles::changed(const std::string& name) const {
    for (const FileState& file : files_) {
        if (file.name == name) return file.changed;
    }
    return false;
}

std::vector<std::string> WatchedFiles::changedFiles() const {
    std::vector<std::string> names;
    for (const FileState& file : files_) {
        if (file.changed) names.push_back(file.name);
    }
    return names;
}

void WatchedFiles::clearChanges() {
    for (FileState& file : files_) file.changed = false;
}

std::vector<std::string> WatchedFiles::names() const {
    std::vector<std::string> names;
    for (const FileState& file : files_) names.push_back(file.name);
    return names;
}
