// kalmerion-schedule-check MODULE [TIME-LIMIT-MS]
//
// Runs a schedule module the studio has just built where a fault cannot
// hurt the studio: in this process of its own. It loads the module, checks
// its stamp, and steps a timeline with the module's code over every frame of
// the seek grid from 0 to the production's end, exactly as a seek replays
// and as the lanes sample it, beside a timeline stepped with this build's
// own code. It writes one line on standard output for the studio
// (studio/live/schedule_check.h reads it) and ends with status 0 when the
// module ran the whole grid cleanly:
//   a fault (a signal: bad memory access, stack overflow, trap, abort,
//   arithmetic), an exception that left the module, a value that is not
//   finite where this build's schedule has it finite, no end within the
//   time limit, or a module that cannot be loaded.
// A fault or a time-out is reported from the signal handler itself, with
// the frame and scene being stepped and the offset of the instruction in
// the module (the studio turns it into a file and line with the module's
// debug information).
//
// Linux only, like the live schedule: it reads the process's own memory map
// and the faulting instruction from the signal's context.

#include <cxxabi.h>
#include <execinfo.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "platform/modules.h"
#include "studio/live/module_range.h"
#include "studio/live/schedule_symbols.h"
#include "timeline/driven_values.h"
#include "timeline/production_clock.h"
#include "timeline/schedule_code.h"
#include "schedule_record.h"

#if defined(__SANITIZE_ADDRESS__)
// An instrumented checker (the sanitizer build) leaves the module it tried
// loaded on purpose, with whatever the module allocated: no leak to end the
// check with a failing status.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

namespace {

// What the signal handlers read. Signal handlers see nothing but globals;
// these are written before the module runs and while it steps.
struct Progress {
    volatile long frame = -1;  // the grid frame being stepped; -1 while loading and at init
    const Timeline* volatile timeline = nullptr;  // the module's, for its scene
    ModuleRange module;  // where the module lies
    uintptr_t stackLow = 0;  // the lowest address the main stack may grow to
};
Progress progress;

// ---- Output the handlers can write: no allocation, no stdio. ----

struct Line {
    char text[1024];
    size_t length = 0;
    void add(const char* s) {
        while (*s != '\0' && length + 1 < sizeof text) text[length++] = *s++;
    }
    void addNumber(long value) {
        char digits[24];
        int n = 0;
        const bool negative = value < 0;
        unsigned long rest = negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        do {
            digits[n++] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest != 0 && n < 22);
        if (negative) add("-");
        while (n > 0) {
            const char digit[2] = {digits[--n], '\0'};
            add(digit);
        }
    }
    void addHex(uintptr_t value) {
        char digits[2 + 2 * sizeof value + 1];
        int n = 0;
        digits[n++] = '0';
        digits[n++] = 'x';
        bool started = false;
        for (int shift = 8 * static_cast<int>(sizeof value) - 4; shift >= 0; shift -= 4) {
            const unsigned nibble = (value >> shift) & 0xf;
            if (nibble == 0 && !started && shift > 0) continue;
            started = true;
            digits[n++] = "0123456789abcdef"[nibble];
        }
        digits[n] = '\0';
        add(digits);
    }
    // A field of free text: tabs and line ends become spaces.
    void addText(const char* s) {
        for (; *s != '\0' && length + 1 < sizeof text; ++s) text[length++] = (*s == '\t' || *s == '\n' || *s == '\r') ? ' ' : *s;
    }
    void write() {
        text[length++] = '\n';
        size_t done = 0;
        while (done < length) {
            const ssize_t wrote = ::write(STDOUT_FILENO, text + done, length - done);
            if (wrote <= 0) break;
            done += static_cast<size_t>(wrote);
        }
    }
};

bool inModule(uintptr_t address) { return progress.module.contains(address); }

// The start of a result line: the result, the frame and the module's scene.
void begin(Line& line, const char* result) {
    line.add(scheduleCheckLinePrefix);
    line.add("result=");
    line.add(result);
    line.add("\tframe=");
    line.addNumber(progress.frame);
    const Timeline* timeline = progress.timeline;
    if (timeline != nullptr) {
        line.add("\tscene=");
        line.addNumber(timeline->sceneId);
    }
}

// The place in the module: the interrupted instruction when it lies there,
// else the innermost return address into the module on the stack (a call
// to abort() or the C++ runtime from the module's code).
void addPlace(Line& line, uintptr_t pc) {
    uintptr_t place = 0;
    if (inModule(pc)) {
        place = pc;
    } else {
        void* frames[64];
        const int count = backtrace(frames, 64);
        for (int i = 0; i < count && place == 0; ++i) {
            const uintptr_t address = reinterpret_cast<uintptr_t>(frames[i]);
            // A return address: the call is the instruction before it.
            if (inModule(address)) place = address - 1;
        }
    }
    if (place != 0) {
        line.add("\tat=");
        line.addHex(place - progress.module.base);
    }
}

void onFault(int number, siginfo_t* info, void* context) {
    Line line;
    begin(line, "fault");
    line.add("\tsignal=");
    line.add(faultSignalName(number));
    if (number == SIGSEGV) {
        // A fault at the edge of the stack, or past it, is the stack running
        // out; the handler runs on a stack of its own.
        const uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
        const uintptr_t sp = interruptedSp(context);
        const bool nearSp = address + 65536 > sp && address < sp + 65536;
        if (nearSp || (progress.stackLow != 0 && address < progress.stackLow + 65536 && address + 65536 > progress.stackLow)) {
            line.add("\tstack=overflow");
        }
    }
    addPlace(line, interruptedPc(context));
    line.write();
    _exit(3);
}

void onTimeLimit(int, siginfo_t*, void* context) {
    Line line;
    begin(line, "timeout");
    addPlace(line, interruptedPc(context));
    line.write();
    _exit(4);
}

// An exception no frame caught: the stack still stands as it was thrown
// (nothing caught it, so nothing unwound), so the place is the module's frame
// nearest the throw.
void onTerminate() {
    Line line;
    begin(line, "exception");
    std::string what;
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
            const std::type_info* type = abi::__cxa_current_exception_type();
            int status = 0;
            char* name = type != nullptr ? abi::__cxa_demangle(type->name(), nullptr, nullptr, &status) : nullptr;
            what = std::string("of type ") + (name != nullptr ? name : type != nullptr ? type->name() : "unknown");
            std::free(name);
        }
    }
    if (!what.empty()) {
        line.add("\twhat=");
        line.addText(what.c_str());
    }
    addPlace(line, 0);
    line.write();
    _exit(5);
}

void findStackLow() {
    std::ifstream maps("/proc/self/maps");
    std::string entry;
    rlimit limit{};
    while (std::getline(maps, entry)) {
        if (entry.find("[stack]") == std::string::npos) continue;
        const size_t dash = entry.find('-');
        const size_t space = entry.find(' ', dash);
        const uintptr_t top = std::stoull(entry.substr(dash + 1, space - dash - 1), nullptr, 16);
        if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < top) {
            progress.stackLow = top - limit.rlim_cur;
        }
    }
}

void refuse(const std::string& why) {
    Line line;
    begin(line, "refused");
    line.add("\twhat=");
    line.addText(why.c_str());
    line.write();
}

// The values the drawing half reads, by name, as the module left them.
struct Values {
    // The driven values, the field of view's scale, the camera's direction
    // and both matrices.
    static constexpr int count = drivenValueCount + 1 + 3 + 2 * 16;
    float value[count];
    static std::string name(int index) {
        if (index < drivenValueCount) return drivenValueName(index);
        index -= drivenValueCount;
        if (index == 0) return "the field of view's scale";
        index -= 1;
        if (index < 3) return std::string("camera direction ") + "xyz"[index];
        index -= 3;
        if (index < 16) return "view matrix element " + std::to_string(index);
        return "camera matrix element " + std::to_string(index - 16);
    }
    explicit Values(const Timeline& t) {
        int n = 0;
        for (int i = 0; i < drivenValueCount; ++i) value[n++] = drivenValueOf(t, i);
        value[n++] = t.fovScale;
        value[n++] = t.cameraDirection.x;
        value[n++] = t.cameraDirection.y;
        value[n++] = t.cameraDirection.z;
        for (float v : t.viewMatrix.m) value[n++] = v;
        for (float v : t.cameraMatrix.m) value[n++] = v;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: %s MODULE [TIME-LIMIT-MS]\n"
                    "  the studio's check of a schedule module it has just built: loads MODULE in this\n"
                    "  process of its own and steps it over every frame of the seek grid beside this\n"
                    "  build's schedule, within TIME-LIMIT-MS (2000 unless given), then prints one line:\n"
                    "  result=clean, or the fault, exception, time-out or first value that is not\n"
                    "  finite, with the frame and scene\n"
                    "  status: 0 clean, 1 anything else, 2 a usage error\n",
                    argv[0]);
        return 0;
    }
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s MODULE [TIME-LIMIT-MS] (--help says more)\n", argv[0]);
        return 2;
    }
    const std::string modulePath = argv[1];
    const long limit = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 2000;

    // The handlers run on a stack of their own, so that a stack overflow
    // reaches them too.
    static char alternate[1 << 16];
    stack_t handlerStack{};
    handlerStack.ss_sp = alternate;
    handlerStack.ss_size = sizeof alternate;
    sigaltstack(&handlerStack, nullptr);
    struct sigaction fault{};
    fault.sa_sigaction = onFault;
    fault.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&fault.sa_mask);
    for (int number : {SIGSEGV, SIGBUS, SIGILL, SIGTRAP, SIGABRT, SIGFPE}) sigaction(number, &fault, nullptr);
    struct sigaction timeUp = fault;
    timeUp.sa_sigaction = onTimeLimit;
    sigaction(SIGALRM, &timeUp, nullptr);
    std::set_terminate(onTerminate);
    // The unwinder backtrace() uses is loaded on its first call: not in a
    // signal handler.
    void* warm[1];
    backtrace(warm, 1);
    findStackLow();

    itimerval timer{};
    timer.it_value.tv_sec = limit / 1000;
    timer.it_value.tv_usec = (limit % 1000) * 1000;
    setitimer(ITIMER_REAL, &timer, nullptr);

    std::string error;
    platform::LoadedModule* module = platform::loadModule(modulePath, error);
    if (module == nullptr) {
        refuse("cannot load " + modulePath + ": " + error);
        return 1;
    }
    using StampFunction = unsigned long long (*)();
    using CodeFunction = ScheduleCode (*)();
    const auto stamp = reinterpret_cast<StampFunction>(platform::moduleSymbol(module, scheduleStampSymbol));
    const auto codeOf = reinterpret_cast<CodeFunction>(platform::moduleSymbol(module, scheduleCodeSymbol));
    if (stamp == nullptr || codeOf == nullptr) {
        refuse(modulePath + " is not a schedule module of this studio");
        return 1;
    }
    if (!findModuleRange(reinterpret_cast<const void*>(codeOf), progress.module)) {
        refuse("cannot find " + modulePath + " in this process's memory");
        return 1;
    }
    if (stamp() != builtScheduleStamp) {
        refuse(modulePath + " was made for another layout of the Timeline");
        return 1;
    }
    const ScheduleCode code = codeOf();
    if (code.init == nullptr || code.update == nullptr || code.runTo == nullptr) {
        refuse(modulePath + " lacks an operation of the schedule");
        return 1;
    }

    // The module's timeline beside this build's: a value the build's
    // schedule has finite and the module's has not is the module's doing
    // (a parameter no scene has written yet is NaN in both).
    static Timeline checked, reference;
    const ScheduleCode own = builtInScheduleCode();
    progress.timeline = &checked;
    code.init(checked);
    own.init(reference);
    const long frames = static_cast<long>(std::floor(productionEndTime * seekFramesPerSecond)) + 1;
    for (long frame = 0; frame < frames; ++frame) {
        progress.frame = frame;
        const float t = frameTime(frame, seekFramesPerSecond);
        code.update(checked, t);
        own.update(reference, t);
        const Values got(checked), expected(reference);
        for (int i = 0; i < Values::count; ++i) {
            if (std::isfinite(got.value[i]) || !std::isfinite(expected.value[i])) continue;
            Line line;
            begin(line, "nonfinite");
            line.add("\tvalue=");
            line.addText(Values::name(i).c_str());
            char number[32];
            std::snprintf(number, sizeof number, "%g", static_cast<double>(got.value[i]));
            line.add("\tis=");
            line.add(number);
            line.write();
            return 1;
        }
    }
    timer = itimerval{};
    setitimer(ITIMER_REAL, &timer, nullptr);
    Line line;
    line.add(scheduleCheckLinePrefix);
    line.add("result=clean\tframes=");
    line.addNumber(frames);
    line.write();
    // The module stays loaded: its code may have registered what runs at exit.
    return 0;
}
