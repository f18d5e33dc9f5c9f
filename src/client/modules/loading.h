// What loading and unloading the client's two modules have in common.
#pragma once

#include <cstdint>
#include <string_view>

#include "filesystem/module_files.h"
#include "vm/instance.h"

/// The mode that the variable asks for, but never a native library on a pure server, which could not check it.
vmLoadMode_t CL_ModuleLoadMode(std::string_view variable);

/// Raises the drop error of a module that could not be created. When the server's pure list hid the archive with
/// `image` (a game path), the console says so first: the server's modules differ from this installation's.
[[noreturn]] void CL_FailModuleCreation(std::string_view image, const char* error);

/// Makes the module's last call, frees it, closes its files and clears `vm`. A drop error while the module is running.
void CL_UnloadModule(vmInstance_t*& vm, int32_t shutdownCall, fsOwner_t owner);
