#include "tools/capture/capture_files.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "core/program_data.h"
#include "platform/processes.h"

namespace {

// Written only by the signal handler.
volatile sig_atomic_t stopSignal = 0;

void requestStop(int signal) { stopSignal = signal; }

constexpr const char* kSoundtrack = "music/Meridian.mp3";

}  // namespace

void reportFailure(const std::string& message) { std::fprintf(stderr, "capture: %s\n", message.c_str()); }

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string builtSoundtrack() {
    // Beside the program or a folder above it in a build; in the data folder
    // of an installed package.
    const std::string folder = platform::programFolder();
    const std::string found = findProgramData(folder, kSoundtrack, KALMERION_INSTALLED_DATA);
    if (!found.empty()) return found;
    return folder.empty() ? kSoundtrack : programDataCandidates(folder, kSoundtrack, "").front();
}

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int stopSignalReceived() { return stopSignal; }
