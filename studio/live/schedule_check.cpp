/*
 * Runs a built schedule module in the separate checker program and turns the checker's tagged
 * result line into a ScheduleCheck. checkScheduleModule runs the checker under a hard time limit
 * and parses its output with parseScheduleCheck. It then corrects the result for a killed checker
 * or for a clean line followed by a bad exit status. Any code offset reported is looked up with
 * addr2line to get a file and line. kind() and describe() write the result as the line the studio
 * shows, and message() puts that line at the file and line.
 */
#include "studio/live/schedule_check.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/processes.h"
#include "studio/live/schedule_symbols.h"
#include "demo/scene_table.h"
#include "timeline/production_clock.h"

namespace {

// addr2line reads the module's debug information; it is given this long.
constexpr int kLookUpMilliseconds = 2000;

// Fields are tab-preceded "key=value" pairs. Example: "\tresult=fault\tsignal=SIGSEGV" with key
// "signal" gives "SIGSEGV"; an absent key gives an empty string.
std::string fieldOf(const std::string& line, const std::string& key) {
    const std::string tagged = "\t" + key + "=";
    const size_t at = line.find(tagged);
    if (at == std::string::npos) return std::string();
    const size_t start = at + tagged.size();
    const size_t end = line.find('\t', start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// An unknown or empty name, as when the line has no result field, reads as notRun.
ScheduleCheck::Result resultNamed(const std::string& name) {
    using Result = ScheduleCheck::Result;
    if (name == "clean") return Result::clean;
    if (name == "fault") return Result::fault;
    if (name == "exception") return Result::exception;
    if (name == "nonfinite") return Result::nonFinite;
    if (name == "timeout") return Result::timeOut;
    if (name == "refused") return Result::refused;
    return Result::notRun;
}

}  // namespace

bool scheduleModulePlace(const std::string& module, uint64_t offset, const std::string& treeFolder, std::string& file,
                 int& line) {
    char address[24];
    // The offset goes to addr2line in 0x-prefixed hex; 24 bytes hold "0x", sixteen digits and the
    // terminator.
    std::snprintf(address, sizeof address, "0x%llx", static_cast<unsigned long long>(offset));
    std::string output;
    bool timedOut = false;
    const int status =
        platform::runProgram({"addr2line", "-e", module, address}, {"LC_ALL=C"}, output, kLookUpMilliseconds, timedOut);
    if (status != 0) return false;
    // "FILE:LINE" or "FILE:LINE (discriminator N)"; "??:0" or "??:?" when unknown.
    const std::string first = output.substr(0, output.find('\n'));
    const size_t colon = first.rfind(':');
    if (colon == std::string::npos || first.compare(0, 2, "??") == 0) return false;
    const int number = std::atoi(first.c_str() + colon + 1);
    if (number <= 0) return false;
    std::string name = first.substr(0, colon);
    const std::string prefix = treeFolder + "/";
    if (name.compare(0, prefix.size(), prefix) == 0) name = name.substr(prefix.size());
    file = name;
    line = number;
    return true;
}

std::string ScheduleCheck::kind() const {
    switch (result) {
        case Result::clean: return "a clean run";
        case Result::fault:
            // A stack overflow is named first, since its SIGSEGV would otherwise read as a bad
            // memory access.
            if (stackOverflow) return "a stack overflow (" + signal + ")";
            if (signal == "SIGSEGV" || signal == "SIGBUS") return "a bad memory access (" + signal + ")";
            if (signal == "SIGILL" || signal == "SIGTRAP") return "a trap (" + signal + ")";
            if (signal == "SIGABRT") return "an abort (SIGABRT)";
            if (signal == "SIGFPE") return "an arithmetic fault (SIGFPE)";
            return "a fault (" + signal + ")";
        case Result::exception:
            // A what beginning with "of type " reads on as "an exception of type ..."; any other
            // text follows a colon.
            if (what.rfind("of type ", 0) == 0) return "an exception " + what;
            return what.empty() ? "an exception" : "an exception: " + what;
        case Result::nonFinite: return value + " is " + valueText;
        case Result::timeOut: return "no end within the time limit of " + std::to_string(timeLimitMilliseconds) + " ms";
        case Result::refused: return what;
        case Result::notRun: return what.empty() ? "the check did not run" : "the check did not run: " + what;
    }
    return std::string();
}

std::string ScheduleCheck::describe() const {
    std::string line = kind();
    // These results carry no place or time. A timeout with a what is the killed checker, whose
    // position is unknown.
    if (result == Result::refused || result == Result::notRun || result == Result::clean) return line;
    if (result == Result::timeOut && !what.empty()) return line + " (" + what + ")";
    if (seconds < 0.0) {
        line += " at the schedule's start";
    } else {
        // The scene is named only when its number lies in 1..sceneCount, so a missing or bad
        // number adds nothing.
        if (scene >= 1 && scene <= sceneCount) {
            line += " in scene " + std::to_string(scene) + " (" + sceneName(scene) + ")";
        }
        char at[64];
        // Grid times are whole hundredths; a time of the clock's between
        // them shows a digit more.
        std::snprintf(at, sizeof at, frame >= 0 ? " at %.2f s" : " at %.3f s", seconds);
        line += at;
        if (result == Result::nonFinite) line += ", where the build's own schedule has it finite";
    }
    return line;
}

// Without a file the line becomes 0, so the message has no place and shows the text alone.
LiveMessage ScheduleCheck::message() const { return LiveMessage{file, file.empty() ? 0 : line, 0, describe(), ""}; }

ScheduleCheck parseScheduleCheck(const std::string& output) {
    ScheduleCheck check;
    // Output with no result line keeps the default result, with the first output line as its what.
    const size_t start = output.find(scheduleCheckLinePrefix);
    if (start == std::string::npos) {
        check.what = output.substr(0, output.find('\n'));
        return check;
    }
    const size_t end = output.find('\n', start);
    const std::string line = output.substr(start, end == std::string::npos ? std::string::npos : end - start);
    check.result = resultNamed(fieldOf(line, "result"));
    const std::string frame = fieldOf(line, "frame");
    if (!frame.empty()) check.frame = std::strtol(frame.c_str(), nullptr, 10);
    // The time is derived from the frame at the seek rate, so a reported frame always gives a grid
    // time.
    if (check.frame >= 0) check.seconds = static_cast<double>(frameTime(check.frame, seekFramesPerSecond));
    const std::string scene = fieldOf(line, "scene");
    if (!scene.empty()) check.scene = std::atoi(scene.c_str());
    check.signal = fieldOf(line, "signal");
    check.stackOverflow = fieldOf(line, "stack") == "overflow";
    const std::string at = fieldOf(line, "at");
    // at is a hex offset within the module; when it parses to zero, no addr2line lookup is made.
    if (!at.empty()) check.offset = std::strtoull(at.c_str(), nullptr, 16);
    check.value = fieldOf(line, "value");
    check.valueText = fieldOf(line, "is");
    check.what = fieldOf(line, "what");
    return check;
}

std::string scheduleCheckerPath() {
    // Installed, the checker stands beside the studio under the name the
    // build gave it.
    const std::string folder = platform::programFolder();
    // Only the file part of the build-time path is looked for beside the program. Failing that,
    // the build-time path is used as it stands.
    const std::string beside = folder + "/" + std::filesystem::path(KALMERION_SCHEDULE_CHECKER).filename().string();
    std::error_code error;
    if (!folder.empty() && std::filesystem::is_regular_file(beside, error)) return beside;
    return KALMERION_SCHEDULE_CHECKER;
}

ScheduleCheck checkScheduleModule(const std::string& checker, const std::string& module,
                                  const std::string& treeFolder, int timeLimitMilliseconds) {
    const auto start = std::chrono::steady_clock::now();
    // The checker keeps its own clock with the limit and reports where it
    // stood; the hard limit behind it allows for starting a process on a
    // busy machine.
    std::string output;
    bool timedOut = false;
    // Example: a 3000 ms limit passes 3000 to the checker, which is killed after 5000 ms.
    const int status = platform::runProgram({checker, module, std::to_string(timeLimitMilliseconds)}, {}, output,
                                            timeLimitMilliseconds + 2000, timedOut);
    ScheduleCheck check = parseScheduleCheck(output);
    check.timeLimitMilliseconds = timeLimitMilliseconds;
    // A killed checker that printed no result is a timeout with an unknown place. One that did
    // print a result keeps that result.
    if (timedOut && check.result == ScheduleCheck::Result::notRun) {
        // Killed from here: where it stood is not known.
        check.result = ScheduleCheck::Result::timeOut;
        check.what = "the checker gave no answer and was ended";
    } else if (check.clean() && status != 0) {
        // A clean line but no clean end (a fault while the module unloaded):
        // not clean.
        check.result = ScheduleCheck::Result::notRun;
        check.what = "the checker ended with status " + std::to_string(status) + " after a clean run";
    }
    // A failed lookup leaves the file empty, and message() then carries no place.
    if (check.offset != 0) scheduleModulePlace(module, check.offset, treeFolder, check.file, check.line);
    check.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return check;
}
