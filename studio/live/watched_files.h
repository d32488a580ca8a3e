#pragma once

// Files under one folder watched for saves, as the studio's live shaders and
// live schedule watch the tree: each poll looks at the size and modification
// time of every file, and once no watched file has changed for the settle
// time, the change is ready, naming every file that changed. An editor that
// saves through a temporary file and a rename, a file deleted for a moment,
// and several saves in a row thus all end in one change with the latest
// texts. Nothing here writes to the files.

#include <chrono>
#include <string>
#include <utility>
#include <vector>

class WatchedFiles {
public:
    using Clock = std::chrono::steady_clock;

    WatchedFiles(std::string root, Clock::duration settle) : root_(std::move(root)), settle_(settle) {}

    // Starts watching `name` (relative to the root) as it is now; a name
    // already watched stays as it is. A file that does not exist is watched
    // until it appears.
    void watch(const std::string& name);
    // Tells the text last read of a watched file (watching it if need be):
    // file systems keep modification times in coarse ticks, so two saves of
    // one size within a tick are told apart by their texts.
    void readAs(const std::string& name, const std::string& text);

    // Looks at every file. True when some file changed and none has changed
    // for the settle time since: changed() then names the changes until
    // clearChanges().
    bool settled(Clock::time_point now);
    bool changed(const std::string& name) const;
    std::vector<std::string> changedFiles() const;
    void clearChanges();
    // The poll that first saw the change now settled.
    Clock::time_point firstChange() const { return firstChange_; }

    std::vector<std::string> names() const;
    const std::string& root() const { return root_; }

private:
    struct FileState {
        std::string name;  // relative to the root
        bool exists = false;
        long long size = -1;
        long long modified = 0;  // in the file system clock's ticks
        size_t contentHash = 0;  // of the text last read
        bool changed = false;
    };

    FileState& state(const std::string& name);
    void look(FileState& file) const;
    // True when the file's modification time is too recent to tell two
    // saves apart by it.
    bool recentlyModified(const FileState& file) const;

    std::string root_;
    Clock::duration settle_;
    std::vector<FileState> files_;
    bool pending_ = false;  // some file changed and is settling
    Clock::time_point firstChange_{};
    Clock::time_point lastChange_{};
};
