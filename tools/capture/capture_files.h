#pragma once

// What the video modes report and look up before they start ffmpeg, and
// how they learn of a request to stop.

#include <string>

// One line on standard error: "capture: <message>".
void reportFailure(const std::string& message);

// The folder of a path ("." for a bare name).
std::string folderOf(const std::string& path);

// The soundtrack of the build or package the program belongs to: a build
// puts it in music/ at its top, and the program sits there or in a folder
// below; a package in its data folder.
std::string builtSoundtrack();

// Ctrl+C, SIGTERM and SIGHUP set a flag instead of ending the process, once:
// a second one gets the default action back and ends it at once.
void catchStopSignals();

// The signal that asked to stop, 0 while none has.
int stopSignalReceived();
