// Loaded modules on Windows: LoadLibrary. Like processes.cpp, what a live
// schedule would stand on; the Windows studio leaves the schedule out.

#include "platform/modules.h"

#include <windows.h>

#include <string>

namespace platform {

struct LoadedModule {
    HMODULE handle = nullptr;
};

LoadedModule* loadModule(const std::string& path, std::string& error) {
    const HMODULE handle = LoadLibraryA(path.c_str());
    if (handle == nullptr) {
        error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    return new LoadedModule{handle};
}

void* moduleSymbol(LoadedModule* module, const char* name) {
    if (module == nullptr) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(module->handle, name));
}

void unloadModule(LoadedModule* module) {
    if (module == nullptr) return;
    FreeLibrary(module->handle);
    delete module;
}

}  // namespace platform
