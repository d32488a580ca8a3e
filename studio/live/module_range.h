#pragma once

// Where a loaded module lies in this process's memory: the range its
// mappings cover, and the address its file is mapped at (an offset of the
// module's own, as its debug information counts, is an address minus that
// base). Read from the process's memory map by the address of anything of
// the module's; Linux only, like the live schedule.

#include <cstdint>

struct ModuleRange {
    uintptr_t start = 0;
    uintptr_t end = 0;
    uintptr_t base = 0;
    bool contains(uintptr_t address) const { return address >= start && address < end; }
};

// False when no mapping of a file holds `address`.
bool findModuleRange(const void* address, ModuleRange& range);

// Inside a signal handler, from the context the handler was given: the
// instruction and the stack pointer the signal interrupted (0 on a
// processor this does not know).
uintptr_t interruptedPc(void* signalContext);
uintptr_t interruptedSp(void* signalContext);

// The name of a fault's signal as a report writes it ("SIGSEGV"), or
// "signal" for one that is no fault.
const char* faultSignalName(int number);
