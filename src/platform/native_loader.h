// The system's own loader, beneath the checks of "platform/library.h".
#pragma once

#include "platform/library.h"

NativeLibrary* Sys_OpenNativeLibrary(std::string_view path);
void* Sys_FindNativeSymbol(NativeLibrary* library, const char* name);
