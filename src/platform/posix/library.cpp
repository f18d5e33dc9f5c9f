/*
 * Loads shared objects through the dynamic linker, whose own handle travels as an opaque
 * NativeLibrary pointer.
 */
#include <dlfcn.h>
#include <link.h>

#include "platform/native_loader.h"
#include "platform/posix/system_path.h"

const std::string_view LIBRARY_EXTENSION = ".so";

NativeLibrary* Sys_OpenNativeLibrary(std::string_view path) {
    return static_cast<NativeLibrary*>(dlopen(SystemPath(path).c_str(), RTLD_NOW));
}

void* Sys_FindNativeSymbol(NativeLibrary* library, const char* name) { return dlsym(library, name); }

void Sys_UnloadLibrary(NativeLibrary* library) {
    if (library) dlclose(library);
}

std::optional<std::string> Sys_LibraryPath(NativeLibrary* library) {
    const link_map* map = nullptr;
    if (!library || dlinfo(library, RTLD_DI_LINKMAP, &map) != 0) return std::nullopt;
    // The loader owns this text and may free it on unload, so the caller gets a copy.
    return map->l_name;
}
