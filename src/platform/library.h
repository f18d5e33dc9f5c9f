// Dynamic libraries.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct NativeLibrary;

/// The extension of this platform's libraries, with its dot.
extern const std::string_view LIBRARY_EXTENSION;

/// Null when it cannot be loaded. A name that the filesystem would agree to write is a fatal error, so that no file
/// that was downloaded or written by a module can ever be loaded.
NativeLibrary* Sys_LoadLibrary(std::string_view path);

/// Null, and one failure counted, without a library, a name or such a symbol.
void* Sys_LookupSymbol(NativeLibrary* library, const char* name);

/// The lookups that failed since the last call.
int Sys_TakeSymbolFailures();

/// Ignores null.
void Sys_UnloadLibrary(NativeLibrary* library);

/// The full path that the library was loaded from.
std::optional<std::string> Sys_LibraryPath(NativeLibrary* library);
