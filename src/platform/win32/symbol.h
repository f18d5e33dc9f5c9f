// Functions that only some versions of Windows have.
#pragma once

#include <windows.h>

/// Null when the library is missing or lacks the function.
template <typename Function>
Function* FindSymbol(HMODULE library, const char* name) {
    return library ? reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(library, name))) : nullptr;
}
