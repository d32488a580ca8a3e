/*
 * Keeps the schedule's source files in memory, rewrites their key arrays through hand edits and
 * drags, and turns every readable array into a table of numbers that timelines read through
 * lookup. Each edit, drag step, undo and redo first checks through unchangedOnDisk that the file's
 * bytes still match the text last read or written. It then writes the new text and takes it back
 * through take, which reparses it, and rebuildTable, which evaluates the arrays again and moves
 * the generation. History holds whole before and after texts for each file, and done_ splits the
 * applied edits from the ones that can be redone. A drag writes every step but records one edit
 * when it ends, and undo, redo and a new drag end any running drag first.
 */
#include "studio/edit/key_edits.h"

#include <filesystem>
#include <utility>

#include "core/output_file.h"
#include "core/regular_file.h"

namespace {

namespace fs = std::filesystem;

// No file of the schedule's source comes near this.
constexpr size_t kLargestSourceBytes = 4u << 20;

// An unsuccessful result: ok and keyIndex keep their defaults, false and -1, so callers see only
// the reason.
KeyEditResult refused(std::string message) {
    KeyEditResult result;
    result.message = std::move(message);
    return result;
}

// The reason given when no read file holds the track's function and array, as when its file could
// not be read or parsing dropped the array.
KeyEditResult noKeyArray(const TrackName& track) {
    return refused(std::string("no key array ") + track.function + "'s " + track.array + " in the source");
}

}  // namespace

// Files start unread, so load must run before any lookup finds their keys; the table's beat length
// is set here so lookup compares against the beat length the keys are evaluated with.
KeyEdits::KeyEdits(std::string root, std::vector<std::string> files, float beatLength)
    : root_(std::move(root)), beatLength_(beatLength) {
    for (std::string& path : files) {
        File file;
        file.path = std::move(path);
        files_.push_back(std::move(file));
    }
    table_.beatLength = beatLength_;
}

std::string KeyEdits::fullPath(const File& file) const { return (fs::path(root_) / file.path).string(); }

// Reads each file on its own: one that fails is marked unread and reported, the others are still
// parsed, and the table is rebuilt once at the end. With two files of which the second fails,
// report holds one line and the result is false.
bool KeyEdits::load(std::string& report) {
    report.clear();
    for (size_t i = 0; i < files_.size(); ++i) {
        std::string text;
        RegularFileLimit limit;
        limit.largestBytes = kLargestSourceBytes;
        if (readRegularFile(fullPath(files_[i]), text, limit) != RegularFileRead::read) {
            if (!report.empty()) report += "\n";
            report += "cannot read " + fullPath(files_[i]) + ": its keys cannot be edited";
            // Unread files are passed over by source, fileOf and rebuildTable, so their arrays can
            // be neither found nor edited.
            files_[i].read = false;
            continue;
        }
        take(i, std::move(text));
    }
    rebuildTable();
    return report.empty();
}

// Replaces the file's text and reparses it with the root, so names can be resolved through
// included headers; callers rebuild the table afterwards.
void KeyEdits::take(size_t index, std::string text) {
    File& file = files_[index];
    file.text = std::move(text);
    file.read = true;
    file.source = parseKeySource(root_, file.path, file.text);
}

// The first read file whose parse holds the track's array wins; later files defining the same
// function and array are not reached.
const KeySource* KeyEdits::source(const TrackName& track) const {
    for (const File& file : files_) {
        if (file.read && file.source.find(track.function, track.array) != nullptr) return &file.source;
    }
    return nullptr;
}

const KeyArray* KeyEdits::array(const TrackName& track) const {
    const KeySource* found = source(track);
    return found != nullptr ? found->find(track.function, track.array) : nullptr;
}

// Problems of every file in file order; a file's problems come from its last parse, which stays in
// place after the file becomes unreadable.
std::vector<std::string> KeyEdits::problems() const {
    std::vector<std::string> all;
    for (const File& file : files_) all.insert(all.end(), file.source.problems.begin(), file.source.problems.end());
    return all;
}

// The same search as source, but it also hands back the file's position, which history, drags and
// write use to name the file.
KeyEdits::File* KeyEdits::fileOf(const TrackName& track, size_t& index) {
    for (index = 0; index < files_.size(); ++index) {
        if (files_[index].read && files_[index].source.find(track.function, track.array) != nullptr) {
            return &files_[index];
        }
    }
    return nullptr;
}

// Rereads the file before any write so that an outside change is never written over. On a mismatch
// the new bytes become the file's text, the file's history is dropped because its before texts no
// longer match, a drag on it stops without being recorded, and the table is rebuilt; an unreadable
// file becomes unread.
bool KeyEdits::unchangedOnDisk(size_t index, KeyEditResult& result) {
    File& file = files_[index];
    std::string now;
    RegularFileLimit limit;
    limit.largestBytes = kLargestSourceBytes;
    const RegularFileRead read = readRegularFile(fullPath(file), now, limit);
    // A byte-for-byte comparison; a read error or any other difference counts as a change.
    if (read == RegularFileRead::read && now == file.text) return true;
    if (read == RegularFileRead::read) {
        take(index, std::move(now));
        result.message = file.path + " changed on disk since the studio read it: read again, nothing written over it";
    } else {
        file.read = false;
        result.message = file.path + " is no longer readable: not written";
    }
    // Runs after take, so the file's entries vanish whether it was read again or lost.
    dropHistoryOf(index);
    // The drag's saved source no longer matches the file; stopping it here rather than through
    // endDrag records nothing for it.
    if (drag_.active && drag_.file == index) drag_.active = false;
    rebuildTable();
    result.ok = false;
    return false;
}

// On failure the text, parse and table stay as they were, so the studio still shows the file as it
// last was; on success the written text becomes the file's text as if it had been read.
bool KeyEdits::write(size_t index, const std::string& text, KeyEditResult& result) {
    File& file = files_[index];
    // The writer follows a symlink to its target and keeps the mode of the
    // file it replaces.
    std::string error;
    if (!writeFileAtomically(fullPath(file), text, error)) {
        result.ok = false;
        result.message = "cannot write " + file.path + ": " + error;
        return false;
    }
    // Taking the written text rather than reading it again makes unchangedOnDisk's next comparison
    // use exactly these bytes.
    take(index, text);
    rebuildTable();
    return true;
}

// Removes a file's edits and counts done_ again as the kept edits that were applied. With history
// A B C D of files 0 1 0 1 and done_ 3, dropping file 0 keeps B and D, and done_ becomes 1.
void KeyEdits::dropHistoryOf(size_t file) {
    std::vector<Edit> kept;
    size_t done = 0;
    for (size_t i = 0; i < history_.size(); ++i) {
        if (history_[i].file == file) continue;
        if (i < done_) ++done;
        kept.push_back(std::move(history_[i]));
    }
    history_ = std::move(kept);
    done_ = done;
}

// A new edit throws away every edit past done_, so after a fresh edit there is nothing to redo.
void KeyEdits::record(size_t file, std::string before, std::string after) {
    history_.resize(done_);
    history_.push_back(Edit{file, std::move(before), std::move(after)});
    done_ = history_.size();
}

// Shared by changeKey, addKey and deleteKey: find the file, make sure it is unchanged on disk, let
// rewrite build the new text from the fresh parse, then write it and record one history entry.
KeyEditResult KeyEdits::edit(const TrackName& track, const Rewrite& rewrite) {
    size_t fileIndex = 0;
    File* file = fileOf(track, fileIndex);
    if (file == nullptr) return noKeyArray(track);
    KeyEditResult result;
    // Runs before rewrite, so the rewrite always works on the parse of the bytes on disk.
    if (!unchangedOnDisk(fileIndex, result)) return result;
    std::string text, problem;
    int keyIndex = -1;
    if (!rewrite(file->source, *file->source.find(track.function, track.array), text, keyIndex, problem)) {
        return refused(problem);
    }
    result.ok = true;
    result.keyIndex = keyIndex;
    // A rewrite that leaves the text as it is succeeds with the key selected but adds nothing to
    // history.
    if (text == file->text) return result;
    // Copied before write, which replaces file->text with the new text.
    std::string before = file->text;
    if (!write(fileIndex, text, result)) return result;
    record(fileIndex, std::move(before), text);
    return result;
}

KeyEditResult KeyEdits::changeKey(const TrackName& track, int index, const KeyChange& change) {
    return edit(track, [&](const KeySource& source, const KeyArray& keys, std::string& text, int& keyIndex,
                           std::string& problem) {
        keyIndex = index;
        return rewriteKey(source, keys, index, change, beatLength_, text, problem);
    });
}

// insertKey sets the index where the new key lands, and that key becomes the selection.
KeyEditResult KeyEdits::addKey(const TrackName& track, double seconds) {
    return edit(track, [&](const KeySource& source, const KeyArray& keys, std::string& text, int& keyIndex,
                           std::string& problem) {
        return insertKey(source, keys, seconds, beatLength_, text, keyIndex, problem);
    });
}

KeyEditResult KeyEdits::deleteKey(const TrackName& track, int index) {
    return edit(track, [&](const KeySource& source, const KeyArray& keys, std::string& text, int& keyIndex,
                           std::string& problem) {
        // The key before the deleted one is selected, or the first.
        keyIndex = index > 0 ? index - 1 : 0;
        // The free deleteKey that rewrites the text; the qualifier keeps this member from calling
        // itself.
        return ::deleteKey(source, keys, index, text, problem);
    });
}

// Refuses up front a key whose time or value is a name or an expression, since every step sets
// both. The file's text and parse are saved, so every dragTo rewrites the same text from before
// the drag and the whole drag becomes one history entry.
KeyEditResult KeyEdits::beginDrag(const TrackName& track, int index) {
    // Ends any earlier drag first, so its steps are recorded before this drag starts.
    endDrag();
    size_t fileIndex = 0;
    File* file = fileOf(track, fileIndex);
    if (file == nullptr) return noKeyArray(track);
    const KeyArray& keys = *file->source.find(track.function, track.array);
    if (index < 0 || index >= static_cast<int>(keys.keys.size())) {
        return refused(keys.function + "'s " + keys.name + " has no key " + std::to_string(index));
    }
    const SourceKey& key = keys.keys[static_cast<size_t>(index)];
    std::string why = rewriteRefusal(file->source, keys, index, key.time, "time");
    if (why.empty()) why = rewriteRefusal(file->source, keys, index, key.value, "value");
    if (!why.empty()) return refused(why);
    KeyEditResult result;
    // Runs after the refusals; the saved text and parse below must match the bytes on disk.
    if (!unchangedOnDisk(fileIndex, result)) return result;
    // moved starts false, so a drag that is begun and ended without a written step records
    // nothing.
    drag_ = Drag{true, fileIndex, track.function, track.array, index, file->text, file->source, false};
    result.ok = true;
    result.keyIndex = index;
    return result;
}

// Each step rewrites the source saved at beginDrag, not the file as the last step left it. A key
// written beats(4) that is dragged away and back to beat 4 is written beats(4) again.
KeyEditResult KeyEdits::dragTo(double seconds, float value) {
    if (!drag_.active) return refused("no key is being dragged");
    File& file = files_[drag_.file];
    KeyEditResult result;
    // A change on disk between steps stops the drag inside unchangedOnDisk, so later steps are
    // refused.
    if (!unchangedOnDisk(drag_.file, result)) return result;
    const KeyArray* keys = drag_.source.find(drag_.function, drag_.array);
    KeyChange change;
    change.setTime = true;
    change.seconds = seconds;
    change.setValue = true;
    change.value = value;
    std::string text, problem;
    if (!rewriteKey(drag_.source, *keys, drag_.index, change, beatLength_, text, problem)) return refused(problem);
    result.ok = true;
    result.keyIndex = drag_.index;
    // A step to where the file already has the key writes nothing.
    if (text == file.text) return result;
    if (!write(drag_.file, text, result)) return result;
    drag_.moved = true;
    return result;
}

// Records the drag as one edit, from the text before its first step to the file's current text; a
// drag that came back to its starting text records nothing.
void KeyEdits::endDrag() {
    if (!drag_.active) return;
    drag_.active = false;
    const File& file = files_[drag_.file];
    if (drag_.moved && file.text != drag_.before) record(drag_.file, std::move(drag_.before), file.text);
}

KeyEditResult KeyEdits::undo() {
    // Ending a drag first puts its edit in history, so undo reverts the whole drag.
    endDrag();
    if (!canUndo()) return refused("nothing to undo");
    const Edit& edit = history_[done_ - 1];
    KeyEditResult result;
    if (!unchangedOnDisk(edit.file, result)) return result;
    if (!write(edit.file, edit.before, result)) return result;
    // done_ moves only after a successful write, so a failed write leaves undo and redo where they
    // were.
    --done_;
    result.ok = true;
    return result;
}

KeyEditResult KeyEdits::redo() {
    endDrag();
    if (!canRedo()) return refused("nothing to redo");
    const Edit& edit = history_[done_];
    KeyEditResult result;
    if (!unchangedOnDisk(edit.file, result)) return result;
    if (!write(edit.file, edit.after, result)) return result;
    ++done_;
    result.ok = true;
    return result;
}

// An unread file is tried again and taken if it can now be read. A read file goes through
// unchangedOnDisk, which reads it again and drops its history if it changed. Unchanged files add
// nothing to report.
bool KeyEdits::refresh(std::string& report) {
    report.clear();
    bool changed = false;
    for (size_t i = 0; i < files_.size(); ++i) {
        KeyEditResult result;
        const bool wasRead = files_[i].read;
        if (!wasRead) {
            std::string text;
            RegularFileLimit limit;
            limit.largestBytes = kLargestSourceBytes;
            if (readRegularFile(fullPath(files_[i]), text, limit) != RegularFileRead::read) continue;
            take(i, std::move(text));
            // Read files that changed are already rebuilt inside unchangedOnDisk.
            rebuildTable();
            result.message = files_[i].path + " read";
        } else if (unchangedOnDisk(i, result)) {
            continue;
        }
        changed = true;
        if (!report.empty()) report += "\n";
        report += result.message;
    }
    return changed;
}

// Arrays with any unresolved time or value are left out, so lookup finds nothing for them.
// generation_ moves on every rebuild.
void KeyEdits::rebuildTable() {
    table_.beatLength = beatLength_;
    table_.entries.clear();
    for (const File& file : files_) {
        if (!file.read) continue;
        for (const KeyArray& array : file.source.arrays) {
            TableEntry entry{array.function, array.name, {}};
            if (evaluateKeys(array, beatLength_, entry.keys)) table_.entries.push_back(std::move(entry));
        }
    }
    ++generation_;
}

// Static, so TrackEdits can call it through a plain function pointer with the table as its
// context. Keys are stored as time and value pairs, so the count is half the floats: 6 floats make
// 3 keys.
const float* KeyEdits::lookup(const void* context, const TrackName& name, float beatLength, int& keyCount) {
    const Table& table = *static_cast<const Table*>(context);
    // Key times in beats were computed with the table's beat length.
    if (beatLength != table.beatLength) return nullptr;
    for (const TableEntry& entry : table.entries) {
        if (entry.function == name.function && entry.array == name.array) {
            keyCount = static_cast<int>(entry.keys.size() / 2);
            return entry.keys.data();
        }
    }
    return nullptr;
}
