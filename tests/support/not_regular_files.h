#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Things that are not a regular file, made at a path: what the demo must
// refuse as music (and the studio as a shader, the tools as input) instead
// of reading. A FIFO without a writer would block an open forever; a
// directory opens on Linux but holds nothing to read.
struct NotRegularFile {
    const char* what;
    int (*make)(const char* path);  // 0 on success, like mkfifo and mkdir
};

inline const NotRegularFile notRegularFiles[] = {
    {"a FIFO with no writer", [](const char* path) { return mkfifo(path, 0644); }},
    {"a directory", [](const char* path) { return mkdir(path, 0755); }},
};

// Runs `work` on this thread while watching `path`: should it still run
// after a few seconds, a writer opens and closes the FIFO there (again and
// again, until `work` ends), so that a reader blocked on it gets an empty
// read and the test can end and report. Whether `work` ended without that
// help, that is, without waiting on the path.
inline bool endsWithoutAWriter(const char* path, const std::function<void()>& work) {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false, helped = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (ended.wait_for(lock, std::chrono::seconds(5), [&] { return done; })) return;
        while (!done) {
            // Not blocking: with nobody reading, the open fails and is tried again.
            const int writer = open(path, O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                close(writer);
                helped = true;
            }
            ended.wait_for(lock, std::chrono::milliseconds(20), [&] { return done; });
        }
    });
    work();
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    ended.notify_all();
    watchdog.join();
    return !helped;
}
