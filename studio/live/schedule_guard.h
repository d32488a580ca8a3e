#pragma once

// The running module's code behind a guard. A module reaches the Demo only
// after it ran the whole seek grid cleanly in a process of its own, but
// playing steps the timeline at the clock's times, between the grid's
// frames, and a slip may wait for such a time. The guard catches what can be
// caught there without harm to the studio:
//   - a fault (bad memory access, stack overflow, trap, arithmetic) whose
//     instruction lies in the module's own code: the module's call is left
//     by a jump back to where it was made, and nothing of the module runs
//     again; the module's code holds no lock of the C library or of the
//     studio at its own instructions, so nothing is left half done but the
//     module's own work on a Timeline, which is replayed from 0 with the
//     last good code;
//   - an exception that leaves the module's call: caught there, unwound as
//     usual.
// From the first of these on, every call goes to the last good code in the
// same frame, and tripped() tells the live schedule to put that code back
// for good. A fault outside the module's code (inside the C library, say,
// or an abort()) is not the guard's: the handler that was there before
// takes it, as if there were no guard, since jumping out of a library
// call could leave its locks held.
//   - a call of the module that runs past a time limit (an endless loop): a
//     watchdog thread interrupts it with a signal, and it is left as a fault
//     is, when the thread stands in the module's own code then.
//
// The handlers find the guard through one pointer of the process: one
// guard at a time guards (the studio has one live schedule); a second
// guard made while one stands hands back its code unguarded. Linux only,
// like the live schedule.

#include <cstdint>
#include <memory>
#include <string>

#include "studio/live/module_range.h"
#include "timeline/schedule_code.h"

struct ScheduleFault {
    std::string signal;   // a fault's: "SIGSEGV"; empty for an exception
    bool stackOverflow = false;
    bool timedOut = false;  // the call ran past scheduleCallTimeLimitMilliseconds
    std::string what;     // an exception's message, or "of type int"
    float time = 0.0f;    // the time the module was stepping to
    int scene = 0;        // the scene its timeline stood in
    uint64_t offset = 0;  // the faulting instruction, as an offset into the module (0: not known)
};

// How long one call of the module's code may run while playing: a whole
// replay from 0 takes a few milliseconds.
constexpr int scheduleCallTimeLimitMilliseconds = 1000;

class ScheduleGuard {
public:
    ScheduleGuard();
    ~ScheduleGuard();
    ScheduleGuard(const ScheduleGuard&) = delete;
    ScheduleGuard& operator=(const ScheduleGuard&) = delete;

    // The code to hand the Demo: `module` (loaded at `range`) behind the
    // guard, `fallback` from its first fault on. Replaces what it guarded.
    ScheduleCode guard(const ScheduleCode& module, const ModuleRange& range, const ScheduleCode& fallback);
    // Nothing is guarded any more (the Demo runs code it was not handed).
    void release();

    bool guarding() const { return state_ != nullptr; }
    // A fault or an exception left the module's call: the fallback runs.
    bool tripped() const;
    const ScheduleFault& fault() const;

    struct State;

private:
    std::unique_ptr<State> state_;  // null when another guard stands
};
