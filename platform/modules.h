#pragma once

// Loaded modules: the studio's live schedule compiles an edited schedule
// and loads the module it made beside the running program.

#include <string>

namespace platform {

struct LoadedModule;

// Loads a shared library (a .so; a .dll on Windows) with every symbol it
// needs resolved at once and none of its own offered to what loads later;
// null with the reason in `error` when it cannot.
LoadedModule* loadModule(const std::string& path, std::string& error);
// The address of a symbol the module exports, or null.
void* moduleSymbol(LoadedModule* module, const char* name);
// Unloads the module; nothing of it may be called afterwards. Accepts null.
void unloadModule(LoadedModule* module);

}  // namespace platform
