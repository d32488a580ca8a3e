#include "tools/capture/capture_files.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Written only by the signal handler.
volatile sig_atomic_t stopSignal = 0;

void requestStop(int signal) { stopSignal = signal; }

}  // namespace

void reportFailure(const std::string& message) { std::fprintf(stderr, "capture: %s\n", message.c_str()); }

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string builtSoundtrack() {
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return "music/Meridian.mp3";
    self[length] = '\0';
    const std::string folder = folderOf(self);
    // Beside the program or a folder above it in a build; in the data folder
    // of an installed package.
    const std::string candidates[] = {folder + "/music/Meridian.mp3", folderOf(folder) + "/music/Meridian.mp3",
                                      folder + "/" KALMERION_INSTALLED_SOUNDTRACK};
    for (const std::string& candidate : candidates) {
        if (access(candidate.c_str(), F_OK) == 0) return candidate;
    }
    return candidates[0];
}

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int stopSignalReceived() { return stopSignal; }
