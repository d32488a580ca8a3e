#pragma once

// Slips a user may save into the schedule's code: statements that compile
// but fail when they run, each put into the tubes' update (scene 3, which
// opens the production, so every run meets it on its first frame), with the
// words the studio's line must hold for it.

#include <string>

struct ScheduleSlip {
    const char* name;
    const char* statement;  // one line, put in before the tubes' camera is placed
    const char* kind;       // what the line names
    // Whether the line names the slip's own line; otherwise it names a line
    // of the same file (a stack frame too large is made in the function's
    // opening, an endless recursion faults at any line of the function).
    bool atItsLine;
};

constexpr ScheduleSlip scheduleSlips[] = {
    {"null write", "{ volatile int* volatile nowhere = nullptr; *nowhere = 1; }", "a bad memory access (SIGSEGV)", true},
    {"endless recursion",
     "{ struct Down { static int deeper(volatile int n) { volatile char pad[512]; pad[0] = char(n); "
     "return deeper(n + 1) + pad[0]; } }; p.trails = float(Down::deeper(0)); }",
     "a stack overflow (SIGSEGV)", false},
    {"stack overflow", "{ volatile char huge[1 << 26]; huge[0] = 1; huge[(1 << 26) - 1] = huge[0]; }",
     "a stack overflow (SIGSEGV)", false},
    {"throw 42", "throw 42;", "an exception of type int", true},
    {"trap", "__builtin_trap();", "a trap (SIGILL)", true},
    {"abort", "__builtin_abort();", "an abort (SIGABRT)", true},
    {"endless loop", "while (true) {}", "no end within the time limit", true},
    {"NaN camera",
     "{ placeCamera({std::numeric_limits<float>::quiet_NaN(), 0.0f, 5.0f}, {0.0f, 0.0f, 1005.0f}); return; }",
     "camera position x is nan", false},
};

// The line of the tubes' update a slip goes in before: where it places the
// camera.
constexpr const char* slipAnchor = "    placeCamera({0.0f, 0.0f, 6.0f * t + 5.0f}";

// `schedule` (the text of timeline/scene_schedule.cpp) with `statement` put
// in before the anchor; `line` is set to the statement's line. Empty when
// the anchor is missing.
inline std::string withSlip(const std::string& schedule, const std::string& statement, int& line) {
    const size_t at = schedule.find(slipAnchor);
    if (at == std::string::npos) return std::string();
    line = 1;
    for (size_t i = 0; i < at; ++i) line += schedule[i] == '\n' ? 1 : 0;
    return schedule.substr(0, at) + "    " + statement + "\n" + schedule.substr(at);
}
