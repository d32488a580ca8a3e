// Loaded modules on Linux: SDL's shared-object loader (dlopen with every
// symbol bound at once, none made global).

#include "platform/modules.h"

#include <SDL.h>

namespace platform {

struct LoadedModule {
    void* handle = nullptr;
};

LoadedModule* loadModule(const std::string& path, std::string& error) {
    void* handle = SDL_LoadObject(path.c_str());
    if (handle == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    return new LoadedModule{handle};
}

void* moduleSymbol(LoadedModule* module, const char* name) {
    return module != nullptr ? SDL_LoadFunction(module->handle, name) : nullptr;
}

void unloadModule(LoadedModule* module) {
    if (module == nullptr) return;
    SDL_UnloadObject(module->handle);
    delete module;
}

}  // namespace platform
