#include "core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
// Windows keeps no FIFOs in its file system; the console and NUL open as
// character devices, and the kind check refuses them.
constexpr int kOpenFlags = O_RDONLY | O_BINARY;
#else
// Without O_NONBLOCK an open of a FIFO waits for a writer; with it the open
// returns at once and the kind check refuses what it opened. A regular
// file's reads are the same either way.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
#endif

RegularFileRead refusalOf(int error) {
    return error == ENOENT || error == ENOTDIR ? RegularFileRead::missing : RegularFileRead::unreadable;
}

// Opens `path` when a regular file stands there: its descriptor, or -1 with
// the reason in `refusal`. `bytes` is the size it had when opened.
int openRegular(const std::string& path, RegularFileRead& refusal, size_t& bytes) {
    // The kind first: opening some devices does something by itself.
    struct stat before;
    if (stat(path.c_str(), &before) != 0) {
        refusal = refusalOf(errno);
        return -1;
    }
    if (!S_ISREG(before.st_mode)) {
        refusal = RegularFileRead::notRegular;
        return -1;
    }
    int file;
    do {
        file = open(path.c_str(), kOpenFlags);
    } while (file < 0 && errno == EINTR);
    if (file < 0) {
        refusal = refusalOf(errno);
        return -1;
    }
    // Again on what was opened: the path may have been replaced meanwhile.
    struct stat opened;
    const bool known = fstat(file, &opened) == 0;
    if (!known || !S_ISREG(opened.st_mode)) {
        refusal = known ? RegularFileRead::notRegular : RegularFileRead::unreadable;
        close(file);
        return -1;
    }
    bytes = opened.st_size > 0 ? static_cast<size_t>(opened.st_size) : 0;
    return file;
}

// The one read loop, into text or bytes alike.
template <typename Bytes>
RegularFileRead readInto(const std::string& path, Bytes& contents, RegularFileLimit limit) {
    contents.clear();
    RegularFileRead result = RegularFileRead::read;
    size_t expected = 0;
    const int file = openRegular(path, result, expected);
    if (file < 0) return result;

    // The size is a hint only: the file may grow or shrink while it is read.
    contents.reserve(std::min(expected, limit.largestBytes));
    char chunk[65536];
    for (;;) {
        const auto n = read(file, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result = RegularFileRead::unreadable;
            break;
        }
        if (n == 0) break;
        if (static_cast<size_t>(n) > limit.largestBytes - contents.size()) {
            result = RegularFileRead::tooLarge;
            break;
        }
        contents.insert(contents.end(), chunk, chunk + n);
    }
    close(file);
    if (result != RegularFileRead::read) Bytes().swap(contents);
    return result;
}

}  // namespace

RegularFileRead readRegularFile(const std::string& path, std::string& contents, RegularFileLimit limit) {
    return readInto(path, contents, limit);
}

RegularFileRead readRegularFile(const std::string& path, std::vector<uint8_t>& contents, RegularFileLimit limit) {
    return readInto(path, contents, limit);
}

bool readWholeFile(const std::string& path, std::string& contents) {
    return readRegularFile(path, contents) == RegularFileRead::read;
}

bool regularFileReadable(const std::string& path) {
    RegularFileRead refusal = RegularFileRead::read;
    size_t bytes = 0;
    const int file = openRegular(path, refusal, bytes);
    if (file < 0) return false;
    close(file);
    return true;
}
