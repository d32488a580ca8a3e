#pragma once

#include <sys/stat.h>

// Things that are not a regular file, made at a path: what the demo must
// refuse as music instead of reading. A FIFO without a writer would block
// an open forever; a directory opens on Linux but holds nothing to read.
struct NotRegularFile {
    const char* what;
    int (*make)(const char* path);  // 0 on success, like mkfifo and mkdir
};

inline const NotRegularFile notRegularFiles[] = {
    {"a FIFO with no writer", [](const char* path) { return mkfifo(path, 0644); }},
    {"a directory", [](const char* path) { return mkdir(path, 0755); }},
};
