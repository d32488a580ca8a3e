/*
 * Finds where a loaded module lies by scanning /proc/self/maps, and reads the interrupted
 * instruction and stack pointers from a signal context. findModuleRange makes two passes. The
 * first collects every file-backed mapping and notes the file holding the address. The second
 * merges all of that file's mappings into one span, taking as base the start of the mapping at
 * file offset 0.
 */
#include "studio/live/module_range.h"

#include <signal.h>
#include <ucontext.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

bool findModuleRange(const void* address, ModuleRange& range) {
    const uintptr_t wanted = reinterpret_cast<uintptr_t>(address);
    struct Mapping {
        uintptr_t start, end, offset;
        std::string path;
    };
    std::vector<Mapping> mappings;
    std::string path;
    std::ifstream maps("/proc/self/maps");
    std::string entry;
    // "START-END PERMISSIONS OFFSET DEVICE INODE PATH", numbers in hex.
    while (std::getline(maps, entry)) {
        std::istringstream fields(entry);
        std::string span, permissions, device, name;
        uintptr_t offset = 0;
        unsigned long inode = 0;
        // The offset field is hex and the inode decimal, so the stream's base is switched around
        // them. The path is the rest of the line, spaces included.
        fields >> span >> permissions >> std::hex >> offset >> device >> std::dec >> inode;
        std::getline(fields >> std::ws, name);
        const size_t dash = span.find('-');
        // Only paths beginning with '/' count, so mappings without a file name are skipped.
        if (dash == std::string::npos || name.empty() || name[0] != '/') continue;
        Mapping m{static_cast<uintptr_t>(std::strtoull(span.c_str(), nullptr, 16)),
                  static_cast<uintptr_t>(std::strtoull(span.c_str() + dash + 1, nullptr, 16)), offset, name};
        if (wanted >= m.start && wanted < m.end) path = m.path;
        mappings.push_back(m);
    }
    if (path.empty()) return false;
    ModuleRange found{UINTPTR_MAX, 0, 0};
    for (const Mapping& m : mappings) {
        if (m.path != path) continue;
        found.start = std::min(found.start, m.start);
        found.end = std::max(found.end, m.end);
        if (m.offset == 0 && found.base == 0) found.base = m.start;
    }
    // Without a mapping at file offset 0 no base can be given, and the lookup fails even though
    // the address was found.
    if (found.base == 0) return false;
    range = found;
    return true;
}

uintptr_t interruptedPc(void* signalContext) {
    const ucontext_t* uc = static_cast<const ucontext_t*>(signalContext);
#if defined(__x86_64__)
    // Reads the interrupted thread's saved instruction pointer; on other architectures the result
    // is 0.
    return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.pc);
#else
    (void)uc;
    return 0;
#endif
}

uintptr_t interruptedSp(void* signalContext) {
    const ucontext_t* uc = static_cast<const ucontext_t*>(signalContext);
#if defined(__x86_64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.sp);
#else
    (void)uc;
    return 0;
#endif
}

const char* faultSignalName(int number) {
    switch (number) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGILL: return "SIGILL";
        case SIGTRAP: return "SIGTRAP";
        case SIGABRT: return "SIGABRT";
        case SIGFPE: return "SIGFPE";
        default: return "signal";
    }
}
