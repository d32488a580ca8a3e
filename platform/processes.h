#pragma once

// Child processes: the studio's live schedule runs the build's compiler, and
// the checker that runs a new module where a fault cannot hurt the studio.

#include <string>
#include <vector>

namespace platform {

// Runs the program arguments[0] (looked up on the PATH when it names no
// folder) with the other arguments, and with `environment` (NAME=VALUE
// entries) over this process's environment; waits for it to end. Returns its
// exit status, or -1 when it could not be started or did not end by itself;
// what it wrote to its standard output and error is in `output`, in the
// order written. Unlike the rest of the platform layer it may be called from
// any thread. With a time limit (`timeLimitMilliseconds` at or above 0) a
// program still running that long after it started is killed, and
// `timedOut` says so (the status is then -1); what it wrote before is in
// `output`.
int runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
               std::string& output, int timeLimitMilliseconds, bool& timedOut);
// The same without a time limit.
inline int runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                      std::string& output) {
    bool timedOut = false;
    return runProgram(arguments, environment, output, -1, timedOut);
}

// The folder of this program's executable ("" when it cannot be told): the
// programs installed beside it are found there.
std::string programFolder();

}  // namespace platform
