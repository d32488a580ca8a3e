#include "core/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
constexpr int kBinary = O_BINARY;
constexpr int kNoInheritance = 0;
constexpr int kNoControllingTerminal = 0;
#else
constexpr int kBinary = 0;
constexpr int kNoInheritance = O_CLOEXEC;
// Writing through a terminal must not make it this process's own.
constexpr int kNoControllingTerminal = O_NOCTTY;
#endif

// As many links as the kernel follows in one path before it gives up.
constexpr int kMostLinks = 40;

// Where the bytes for a path end up.
enum class TargetKind {
    missing,  // nothing there yet: a new file is made
    regular,  // replaced by a new file
    folder,   // refused
    other,    // a FIFO, a terminal, a device: written through
};

struct Target {
    std::string path;  // the name at the end of the links
    TargetKind kind = TargetKind::missing;
    unsigned permissions = 0;  // a regular file's mode bits, kept by its replacement
};

std::string reasonOf(int error) { return std::strerror(error); }

// "cannot write out.csv: why", naming the file the links lead to as well
// when it is another.
std::string cannotWrite(const std::string& path, const Target& target, const std::string& why) {
    std::string line = "cannot write " + path;
    if (!target.path.empty() && target.path != path) line += " (the link's target " + target.path + ")";
    return line + ": " + why;
}

TargetKind kindOf(const struct stat& info) {
    if (S_ISREG(info.st_mode)) return TargetKind::regular;
    if (S_ISDIR(info.st_mode)) return TargetKind::folder;
    return TargetKind::other;
}

#ifdef _WIN32
// Windows' own links are left to the system: what a path names is what a
// plain stat finds there.
bool resolveTarget(const std::string& path, Target& target, std::string& error) {
    target.path = path;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return true;
        error = cannotWrite(path, target, reasonOf(errno));
        return false;
    }
    target.kind = kindOf(info);
    target.permissions = static_cast<unsigned>(info.st_mode) & 07777u;
    return true;
}
#else
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool readLink(const std::string& path, std::string& contents) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0) return false;
        if (static_cast<size_t>(length) < buffer.size()) {
            contents.assign(buffer.data(), static_cast<size_t>(length));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Follows the links at `path` one by one (the folders on the way are the
// kernel's to follow) to the name that is not a link, or to nothing.
bool resolveTarget(const std::string& path, Target& target, std::string& error) {
    target.path = path;
    for (int links = 0;; ++links) {
        struct stat info;
        if (lstat(target.path.c_str(), &info) != 0) {
            if (errno == ENOENT) {
                target.kind = TargetKind::missing;
                return true;
            }
            error = cannotWrite(path, target, reasonOf(errno));
            return false;
        }
        if (!S_ISLNK(info.st_mode)) {
            target.kind = kindOf(info);
            target.permissions = static_cast<unsigned>(info.st_mode) & 07777u;
            return true;
        }
        if (links == kMostLinks) {
            error = cannotWrite(path, Target{}, reasonOf(ELOOP));
            return false;
        }
        std::string named;
        if (!readLink(target.path, named)) {
            error = cannotWrite(path, target, reasonOf(errno));
            return false;
        }
        // A relative link names a file beside the link itself.
        const bool beside = !named.empty() && named[0] != '/' && target.path.find('/') != std::string::npos;
        target.path = beside ? folderOf(target.path) + "/" + named : named;
    }
}
#endif

bool writeAll(int file, const char* bytes, size_t size, int& failure) {
    while (size > 0) {
        const unsigned chunk = static_cast<unsigned>(std::min<size_t>(size, size_t(1) << 30));
        const auto written = write(file, bytes, chunk);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            failure = written < 0 ? errno : EIO;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

int closeFile(int file) {
    // A close interrupted by a signal has closed the descriptor all the
    // same on Linux: it is not tried again.
    return close(file) == 0 ? 0 : errno;
}

bool flushToDisk(int file) {
#ifdef _WIN32
    return _commit(file) == 0;
#else
    return fsync(file) == 0;
#endif
}

bool writeStandardOutput(const char* bytes, size_t size, std::string& error) {
    // What the program printed before goes first.
    std::fflush(stdout);
    int failure = 0;
#ifdef _WIN32
    // Bytes as they are: no line-ending translation on the way.
    const int mode = _setmode(1, _O_BINARY);
    const bool written = writeAll(1, bytes, size, failure);
    if (mode != -1) _setmode(1, mode);
#else
    const bool written = writeAll(1, bytes, size, failure);
#endif
    if (!written) error = "cannot write the standard output: " + reasonOf(failure);
    return written;
}

// Makes a file of a name of its own beside the target, so that two writers
// at once never write into each other's file and the rename stays on one
// file system: its descriptor and name, or -1 with the message for `path`
// in `error`.
int makeTemporary(const std::string& path, const Target& target, std::string& temporary, std::string& error) {
    std::random_device random;
    int failure = EEXIST;
    for (int attempt = 0; attempt < 100 && failure == EEXIST; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x.part", static_cast<unsigned>(random()));
        temporary = target.path + suffix;
        int file;
        do {
            file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | kBinary | kNoInheritance, 0666);
        } while (file < 0 && errno == EINTR);
        if (file >= 0) return file;
        failure = errno;
    }
    error = cannotWrite(path, target, reasonOf(failure));
    return -1;
}

bool replaceFile(const std::string& path, const Target& target, const char* bytes, size_t size,
                 std::string& error) {
    std::string temporary;
    const int file = makeTemporary(path, target, temporary, error);
    if (file < 0) return false;
    int failure = 0;
    bool written = writeAll(file, bytes, size, failure);
#ifndef _WIN32
    // The replacement keeps what the file allowed, not what the umask says.
    if (written && target.kind == TargetKind::regular && fchmod(file, target.permissions) != 0) {
        failure = errno;
        written = false;
    }
#endif
    if (written && !flushToDisk(file)) {
        failure = errno;
        written = false;
    }
    const int closing = closeFile(file);
    if (written && closing != 0) {
        failure = closing;
        written = false;
    }
    std::error_code code;
    if (!written) {
        error = cannotWrite(path, target, reasonOf(failure));
        std::filesystem::remove(temporary, code);
        return false;
    }
    // std::filesystem's rename replaces an existing file on Windows as well,
    // where the C library's refuses to.
    std::filesystem::rename(temporary, target.path, code);
    if (code) {
        error = cannotWrite(path, target, code.message());
        std::filesystem::remove(temporary, code);
        return false;
    }
#ifndef _WIN32
    // The rename itself reaches the disk with the folder.
    const int folder = open(folderOf(target.path).c_str(), O_RDONLY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
#endif
    return true;
}

// A FIFO, a terminal or a device: opened as it stands, neither created nor
// truncated. Opening a FIFO waits for its reader, as a shell's redirection
// does.
bool writeThrough(const std::string& path, const Target& target, const char* bytes, size_t size,
                  std::string& error) {
    int file;
    do {
        file = open(target.path.c_str(), O_WRONLY | kBinary | kNoInheritance | kNoControllingTerminal);
    } while (file < 0 && errno == EINTR);
    if (file < 0) {
        error = cannotWrite(path, target, reasonOf(errno));
        return false;
    }
    // A regular file put there since it was looked at would be written
    // into, not replaced: refused instead.
    struct stat opened;
    if (fstat(file, &opened) != 0 || kindOf(opened) != TargetKind::other) {
        close(file);
        error = cannotWrite(path, target, "it changed while it was being opened");
        return false;
    }
    int failure = 0;
    bool written = writeAll(file, bytes, size, failure);
    const int closing = closeFile(file);
    if (written && closing != 0) {
        failure = closing;
        written = false;
    }
    if (!written) error = cannotWrite(path, target, reasonOf(failure));
    return written;
}

bool writeBytes(const std::string& path, const char* bytes, size_t size, std::string& error) {
    if (path == "-") return writeStandardOutput(bytes, size, error);
    Target target;
    if (!resolveTarget(path, target, error)) return false;
    switch (target.kind) {
        case TargetKind::folder:
            error = cannotWrite(path, target, "it is a folder");
            return false;
        case TargetKind::other:
            return writeThrough(path, target, bytes, size, error);
        case TargetKind::missing:
        case TargetKind::regular:
            break;
    }
    return replaceFile(path, target, bytes, size, error);
}

}  // namespace

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error) {
    return writeBytes(path, bytes.data(), bytes.size(), error);
}

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    return writeBytes(path, reinterpret_cast<const char*>(bytes.data()), bytes.size(), error);
}

bool resolveOutputFile(const std::string& path, std::string& target, bool& replaced, std::string& error) {
    target = path;
    replaced = false;
    if (path == "-") return true;
    Target resolved;
    if (!resolveTarget(path, resolved, error)) return false;
    if (resolved.kind == TargetKind::folder) {
        error = cannotWrite(path, resolved, "it is a folder");
        return false;
    }
    target = resolved.path;
    replaced = resolved.kind != TargetKind::other;
    return true;
}

bool canWriteFile(const std::string& path, std::string& error) {
    if (path == "-") return true;
    Target target;
    if (!resolveTarget(path, target, error)) return false;
    if (target.kind == TargetKind::folder) {
        error = cannotWrite(path, target, "it is a folder");
        return false;
    }
    if (target.kind == TargetKind::other) return true;
    std::string temporary;
    const int file = makeTemporary(path, target, temporary, error);
    if (file < 0) return false;
    close(file);
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return true;
}
