#include "studio/live/schedule_guard.h"

#include <cxxabi.h>
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The faults, and the watchdog's signal: SIGURG, which nothing of the
// studio's uses and whose default is to be ignored, so a stray one is
// ignored as before.
constexpr int kWatchdogSignal = SIGURG;
constexpr int kGuardedSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGTRAP, SIGFPE, kWatchdogSignal};
constexpr int kSignalCount = sizeof kGuardedSignals / sizeof kGuardedSignals[0];

}  // namespace

struct ScheduleGuard::State {
    ScheduleCode module{};
    ScheduleCode fallback{};
    ModuleRange range;
    bool tripped = false;
    ScheduleFault fault;
    // Set only around the module's calls, on the thread that makes them;
    // the watchdog reads them (lock-free atomics, safe in a handler too).
    std::atomic<int> inside{0};
    std::atomic<uint64_t> calls{0};
    std::atomic<uint64_t> overdueCall{0};  // the call the watchdog's signal is meant for
    pthread_t owner{};
    std::thread watchdog;
    std::mutex stopLock;
    std::condition_variable stopped;
    bool stop = false;
    volatile int signal = 0;
    volatile bool stackOverflow = false;
    uintptr_t pc = 0;
    sigjmp_buf jump;
    const Timeline* timeline = nullptr;
    float time = 0.0f;
    struct sigaction previous[kSignalCount];
    std::vector<char> handlerStack;
    stack_t previousStack{};
};

namespace {

// The one guard whose handlers stand: signal handlers see nothing but
// globals.
ScheduleGuard::State* guarded = nullptr;

int slotOf(int number) {
    for (int i = 0; i < kSignalCount; ++i) {
        if (kGuardedSignals[i] == number) return i;
    }
    return -1;
}

void onSignal(int number, siginfo_t* info, void* context) {
    ScheduleGuard::State* state = guarded;
    const uintptr_t pc = interruptedPc(context);
    // The watchdog's signal is for the call it found overdue, not one that
    // may have started since.
    const bool meant = number != kWatchdogSignal || (state != nullptr && state->overdueCall == state->calls);
    if (state != nullptr && meant && state->inside != 0 && state->range.contains(pc)) {
        state->inside = 0;
        state->signal = number;
        state->pc = pc;
        // A fault at the stack pointer's edge is the stack running out (the
        // handler runs on a stack of its own). The watchdog's signal is no
        // fault: the call ran past its time.
        const uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
        const uintptr_t sp = interruptedSp(context);
        state->stackOverflow = number == SIGSEGV && address + 65536 > sp && address < sp + 65536;
        siglongjmp(state->jump, 1);
    }
    // Not the module's: whatever stood before the guard takes it.
    const int slot = slotOf(number);
    if (state == nullptr || slot < 0) return;
    const struct sigaction& before = state->previous[slot];
    if ((before.sa_flags & SA_SIGINFO) != 0 && before.sa_sigaction != nullptr) {
        before.sa_sigaction(number, info, context);
    } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN && before.sa_handler != nullptr) {
        before.sa_handler(number);
    } else {
        // The default: put it back; the faulting instruction runs again
        // when this returns (a trap instruction's signal is raised anew).
        // The watchdog's signal, ignored by default, stays ours.
        if (number == kWatchdogSignal) return;
        sigaction(number, &before, nullptr);
        if (number == SIGTRAP) raise(number);
    }
}

void trip(ScheduleGuard::State& state, std::string signal, std::string what, uint64_t offset) {
    state.tripped = true;
    state.fault.signal = std::move(signal);
    state.fault.what = std::move(what);
    state.fault.time = state.time;
    state.fault.scene = state.timeline != nullptr ? state.timeline->sceneId : 0;
    state.fault.offset = offset;
    state.fault.stackOverflow = state.stackOverflow;
    state.fault.timedOut = state.signal == kWatchdogSignal;
    state.stackOverflow = false;
}

std::string typeOfCurrentException() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type == nullptr) return "of an unknown type";
    int status = 0;
    char* name = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    const std::string text = std::string("of type ") + (name != nullptr ? name : type->name());
    std::free(name);
    return text;
}

// Runs one call of the module's code, guarded; false when it did not end
// normally (the fallback then runs in its place).
template <typename Call>
bool runGuarded(ScheduleGuard::State& state, const Timeline& timeline, float time, Call call) {
    state.timeline = &timeline;
    state.time = time;
    // The signal mask is not saved (that is a system call on every step of
    // the timeline): the handler's own signal, blocked while it runs, is
    // unblocked here after the jump out of it.
    if (sigsetjmp(state.jump, 0) != 0) {
        sigset_t handled;
        sigemptyset(&handled);
        sigaddset(&handled, state.signal);
        pthread_sigmask(SIG_UNBLOCK, &handled, nullptr);
        // The watchdog's signal is no fault: the report says the time ran out.
        const char* signal = state.signal == kWatchdogSignal ? "" : faultSignalName(state.signal);
        trip(state, signal, std::string(), state.pc - state.range.base);
        return false;
    }
    state.calls.fetch_add(1);
    state.inside = 1;
    try {
        call();
    } catch (const std::exception& e) {
        state.inside = 0;
        trip(state, std::string(), e.what(), 0);
        return false;
    } catch (...) {
        state.inside = 0;
        trip(state, std::string(), typeOfCurrentException(), 0);
        return false;
    }
    state.inside = 0;
    return true;
}

// Every tick, looks whether the module's call under way is the one it saw
// the tick before; one that lasts past the limit is interrupted (only when
// the thread stands in the module's own code; the next tick tries again
// otherwise).
void watch(ScheduleGuard::State& state) {
    constexpr auto tick = std::chrono::milliseconds(50);
    uint64_t seen = 0;
    std::chrono::milliseconds stuck{0};
    std::unique_lock<std::mutex> lock(state.stopLock);
    while (!state.stopped.wait_for(lock, tick, [&state] { return state.stop; })) {
        const uint64_t calls = state.calls.load();
        if (state.inside.load() == 0 || calls != seen) {
            seen = calls;
            stuck = std::chrono::milliseconds(0);
            continue;
        }
        stuck += tick;
        if (stuck >= std::chrono::milliseconds(scheduleCallTimeLimitMilliseconds)) {
            state.overdueCall = calls;
            pthread_kill(state.owner, kWatchdogSignal);
        }
    }
}

void guardedInit(Timeline& timeline) {
    ScheduleGuard::State& state = *guarded;
    if (!state.tripped && runGuarded(state, timeline, 0.0f, [&] { state.module.init(timeline); })) return;
    state.fallback.init(timeline);
}

void guardedUpdate(Timeline& timeline, float t) {
    ScheduleGuard::State& state = *guarded;
    if (!state.tripped && runGuarded(state, timeline, t, [&] { state.module.update(timeline, t); })) return;
    state.fallback.update(timeline, t);
}

void guardedRunTo(Timeline& timeline, float end, float framesPerSecond) {
    ScheduleGuard::State& state = *guarded;
    if (!state.tripped &&
        runGuarded(state, timeline, end, [&] { state.module.runTo(timeline, end, framesPerSecond); })) {
        return;
    }
    state.fallback.runTo(timeline, end, framesPerSecond);
}

}  // namespace

ScheduleGuard::ScheduleGuard() {
    if (guarded != nullptr) return;
    state_ = std::make_unique<State>();
    // The handlers run on a stack of their own, so that a stack overflow
    // reaches them too.
    state_->handlerStack.resize(1 << 16);
    stack_t stack{};
    stack.ss_sp = state_->handlerStack.data();
    stack.ss_size = state_->handlerStack.size();
    sigaltstack(&stack, &state_->previousStack);
    guarded = state_.get();
    struct sigaction action {};
    action.sa_sigaction = onSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i) sigaction(kGuardedSignals[i], &action, &state_->previous[i]);
    state_->owner = pthread_self();
    State* state = state_.get();
    state_->watchdog = std::thread([state] { watch(*state); });
}

ScheduleGuard::~ScheduleGuard() {
    if (!state_) return;
    {
        std::lock_guard<std::mutex> lock(state_->stopLock);
        state_->stop = true;
    }
    state_->stopped.notify_all();
    state_->watchdog.join();
    for (int i = 0; i < kSignalCount; ++i) sigaction(kGuardedSignals[i], &state_->previous[i], nullptr);
    guarded = nullptr;
    sigaltstack(&state_->previousStack, nullptr);
}

ScheduleCode ScheduleGuard::guard(const ScheduleCode& module, const ModuleRange& range, const ScheduleCode& fallback) {
    if (!state_) return module;
    state_->module = module;
    state_->range = range;
    state_->fallback = fallback;
    state_->tripped = false;
    state_->fault = ScheduleFault{};
    return ScheduleCode{guardedInit, guardedUpdate, guardedRunTo};
}

void ScheduleGuard::release() {
    if (!state_) return;
    state_->module = ScheduleCode{};
    state_->range = ModuleRange{};
    state_->tripped = false;
}

bool ScheduleGuard::tripped() const { return state_ && state_->tripped; }

const ScheduleFault& ScheduleGuard::fault() const {
    static const ScheduleFault none{};
    return state_ ? state_->fault : none;
}
