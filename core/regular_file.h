#pragma once

// The one way the program and its tools read a whole file: only a regular
// file is read; anything else standing at the path is refused at once.
// Opening a FIFO waits for a writer that may never come, a device may never
// end, and a directory has nothing to read: none of them may hold up the
// demo before its clock, the studio while it watches its shader folders, or
// a build step.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// What became of a read. Only `read` fills the contents.
enum class RegularFileRead {
    read,
    missing,     // nothing at the path (or a folder on the way is missing)
    notRegular,  // a directory, FIFO, socket or device
    unreadable,  // there, but it cannot be opened or read
    tooLarge,    // longer than the limit
};

struct RegularFileLimit {
    size_t largestBytes = std::numeric_limits<size_t>::max();
};

// Reads the whole regular file at `path` into `contents` (its bytes
// unchanged; an empty file is read as empty). Never waits on what stands at
// the path: the kind is checked before the open, the open does not wait,
// and the kind is checked again on what was opened, so a FIFO put in place
// between the two is refused as well. On any refusal `contents` is left
// empty.
RegularFileRead readRegularFile(const std::string& path, std::string& contents, RegularFileLimit limit = {});
RegularFileRead readRegularFile(const std::string& path, std::vector<uint8_t>& contents, RegularFileLimit limit = {});

// readRegularFile as a yes or no: the form the shader splicer's file reader
// takes.
bool readWholeFile(const std::string& path, std::string& contents);

// Whether `path` is a regular file this process can open for reading, found
// out the same way without reading it.
bool regularFileReadable(const std::string& path);
