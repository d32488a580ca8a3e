#pragma once

// Editing the schedule's keys by hand: the files of a source tree that hold
// key arrays, each edit written into its file at once (atomically, through
// a symlink to its target), the keys every timeline then evaluates in place
// of the arrays it was built with (trackEdits(), no compiler needed), and
// the history of the edits with undo and redo as far back as the studio has
// run. GL-free.
//
// The file stays the one truth: the keys handed to the timelines are always
// those the files hold as last read or written, evaluated as the compiler
// evaluates them, so a module compiled from the written file draws what the
// edit showed. A file someone else changed since it was read is never
// written over: the edit is refused, the file read again, and the edits
// made to it before can no longer be undone (their bytes are gone).

#include <functional>
#include <string>
#include <vector>

#include "studio/edit/key_source.h"
#include "timeline/production_clock.h"
#include "timeline/track_edits.h"

// What became of an edit: false with a line that says why (a name and where
// it is defined, a file changed on disk, a write that failed), and the key
// the edit leaves selected.
struct KeyEditResult {
    bool ok = false;
    std::string message;
    int keyIndex = -1;
};

class KeyEdits {
public:
    // The files, relative to `root`, that hold the schedule's key arrays.
    static std::vector<std::string> scheduleFiles() { return {"timeline/scene_schedule.cpp"}; }

    explicit KeyEdits(std::string root, std::vector<std::string> files = scheduleFiles(),
                      float beatLength = productionBeatLength);
    // The timelines hold a pointer into it (trackEdits()): it stays put.
    KeyEdits(const KeyEdits&) = delete;
    KeyEdits& operator=(const KeyEdits&) = delete;

    // Reads the files: false with the reasons, one a line, for any that
    // cannot be read (their keys are then not edited, the others are).
    bool load(std::string& report);

    const std::string& root() const { return root_; }
    // The array of a track as its file holds it now, or nullptr.
    const KeyArray* array(const TrackName& track) const;
    const KeySource* source(const TrackName& track) const;
    // The problems the reading found ("file:line: why"), one a line.
    std::vector<std::string> problems() const;

    // One edit of the key's time and/or value, undone as one.
    KeyEditResult changeKey(const TrackName& track, int index, const KeyChange& change);
    // A key added at `seconds`, valued as the curve is there.
    KeyEditResult addKey(const TrackName& track, double seconds);
    KeyEditResult deleteKey(const TrackName& track, int index);

    // A drag: begun on a key (refused, with the reason, when its time or
    // value is not a plain number), moved any number of times (each step
    // written at once), ended; undone as one edit.
    KeyEditResult beginDrag(const TrackName& track, int index);
    KeyEditResult dragTo(double seconds, float value);
    void endDrag();
    bool dragging() const { return drag_.active; }

    bool canUndo() const { return done_ > 0; }
    bool canRedo() const { return done_ < history_.size(); }
    KeyEditResult undo();
    KeyEditResult redo();

    // Reads again the files that changed on disk (the studio's watcher saw
    // a save): true when any did, with a line for each in `report`.
    bool refresh(std::string& report);

    // The hook a timeline evaluates the files' keys through (Timeline::
    // trackEdits). It holds every array the files define in numbers; what it
    // hands out stays valid until the next edit, undo, redo, load or
    // refresh, and it reads nothing else of this object.
    TrackEdits trackEdits() const { return TrackEdits{lookup, &table_}; }
    // Moves with every change of the keys (an edit, undo, redo, a file read
    // again): whoever caches what the keys draw redraws when it moves.
    int generation() const { return generation_; }

private:
    struct File {
        std::string path;  // relative to the root
        std::string text;  // as last read or written
        bool read = false;
        KeySource source;
    };
    struct Edit {
        size_t file = 0;
        std::string before, after;
    };
    struct TableEntry {
        std::string function, array;
        std::vector<float> keys;
    };
    struct Table {
        float beatLength = productionBeatLength;
        std::vector<TableEntry> entries;
    };
    struct Drag {
        bool active = false;
        size_t file = 0;
        std::string function, array;
        int index = 0;
        std::string before;  // the file before the drag's first step
        // What every step rewrites: the file before the drag, so that the
        // key keeps the form it was written in (an integer that passed
        // through fractions is an integer again where it comes to rest).
        KeySource source;
        bool moved = false;
    };

    static const float* lookup(const void* context, const TrackName& name, float beatLength, int& keyCount);

    File* fileOf(const TrackName& track, size_t& index);
    std::string fullPath(const File& file) const;
    // The file's bytes on disk now are those last read or written; when
    // not, it is read again and `result` says so.
    bool unchangedOnDisk(size_t file, KeyEditResult& result);
    // Writes new text for a file, takes it as read, and rebuilds the table.
    bool write(size_t file, const std::string& text, KeyEditResult& result);
    void take(size_t file, std::string text);
    void dropHistoryOf(size_t file);
    void record(size_t file, std::string before, std::string after);
    void rebuildTable();
    // One undoable edit of a track's key array: `rewrite` makes the file's
    // new text from its keys as last read (false with a problem refuses
    // the edit) and names the key to select after it. A rewrite that
    // changes nothing writes nothing.
    using Rewrite = std::function<bool(const KeySource& source, const KeyArray& keys, std::string& text,
                                       int& keyIndex, std::string& problem)>;
    KeyEditResult edit(const TrackName& track, const Rewrite& rewrite);

    std::string root_;
    float beatLength_;
    std::vector<File> files_;
    std::vector<Edit> history_;
    size_t done_ = 0;  // history_[0, done_) is applied
    Drag drag_;
    Table table_;
    int generation_ = 0;
};
