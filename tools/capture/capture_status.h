#pragma once

// Exit statuses of the capture tool, in every mode.
constexpr int captureSucceeded = 0;
constexpr int captureFailed = 1;        // no ffmpeg, no soundtrack, an unwritable file, no GL, ffmpeg failed
constexpr int captureBadArguments = 2;  // usage errors, reported before anything else
// Interrupted by a signal: 128 + the signal, as a shell reports it (130 for
// Ctrl+C); 128 + SIGPIPE (141) when standard error was a pipe whose reader
// went away. The file then plays up to the last frame written.
