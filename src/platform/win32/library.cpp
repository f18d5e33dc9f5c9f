/*
 * Wraps the Windows library loader behind the opaque NativeLibrary pointer, which is the HMODULE
 * itself under another type, so that nothing is allocated for it.
 */
#include <windows.h>

#include <algorithm>
#include <array>

#include "platform/native_loader.h"

const std::string_view LIBRARY_EXTENSION = ".dll";

NativeLibrary* Sys_OpenNativeLibrary(std::string_view path) {
    std::string name(path);
    std::ranges::replace(name, '/', '\\');  // The loader, alone among the file functions, insists.
    return reinterpret_cast<NativeLibrary*>(LoadLibraryA(name.c_str()));
}

void* Sys_FindNativeSymbol(NativeLibrary* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(library), name));
}

void Sys_UnloadLibrary(NativeLibrary* library) {
    if (library) FreeLibrary(reinterpret_cast<HMODULE>(library));
}

std::optional<std::string> Sys_LibraryPath(NativeLibrary* library) {
    std::array<char, MAX_PATH> path{};
    const DWORD length = library ? GetModuleFileNameA(reinterpret_cast<HMODULE>(library), path.data(), MAX_PATH) : 0;
    // A path that does not fit is cut short and reported as MAX_PATH, which is 260, so 259
    // characters are the most that pass.
    if (length == 0 || length >= MAX_PATH) return std::nullopt;
    return path.data();
}
