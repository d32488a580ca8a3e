#pragma once

// The one way the studio and the tools write a file a user or the build
// names, so that every output path behaves as a shell's redirection would,
// only safer:
//
// - a new name, or a regular file, is replaced whole: the bytes go to a
//   temporary file in the same folder, reach the disk, and are renamed over
//   the name, so that a reader sees the old file or the new one, never half
//   of one. A file replaced keeps its permission bits.
// - a symbolic link is followed to what it names, however many links deep
//   (a link that names nothing yet makes that file); a loop of links is
//   refused. The link itself stays a link.
// - anything else at the path (a FIFO, a terminal, a device such as
//   /dev/null) is opened for writing as it is and written through: it is
//   never replaced by a regular file, nor truncated or created.
// - "-" is the standard output.
//
// A failure (a folder, a full disk, a folder that refuses new files, a
// short write) leaves nothing behind: the temporary file is removed and
// whatever stood at the name is as it was.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Writes `bytes` to `path` as above: true, or false with a one-line reason
// in `error` ("cannot write out.csv: No space left on device").
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error);
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

// Whether writeFileAtomically could write to `path`, found out before the
// work that makes the bytes, so that a mistake costs nothing: the name is
// resolved the same way, a folder is refused, and where a file would be
// replaced a temporary file is made and removed beside it (permission bits
// say nothing to root). What would be written through is opened by the
// write itself, not here: opening a FIFO waits for its reader. False with a
// one-line reason.
bool canWriteFile(const std::string& path, std::string& error);

// For a writer that makes its file itself under a name of its own and
// renames it at the end (the capture's encoder): where writeFileAtomically
// would put the bytes for `path`. `target` is the name at the end of the
// links; `replaced` says whether a file of its own belongs beside it, to be
// renamed over it (a new name or a regular file), or whether `target` is
// to be written through (a FIFO, a device; "-" is left as it is). False
// with a one-line reason for a loop of links or a folder.
bool resolveOutputFile(const std::string& path, std::string& target, bool& replaced, std::string& error);
