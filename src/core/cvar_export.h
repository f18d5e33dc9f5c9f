// Variables as others receive them: in info strings, in the configuration file and in a module's copies.
#pragma once

#include <span>
#include <string_view>

#include "api/cvar.h"
#include "base/function.h"

/// The variables with any of `flags`, the engine's first, so that the user's are the ones left out of a full string.
/// The view lasts until the next call. `truncated` tells whether any was left out.
/// No secret is among them, but for the join password in the user info.
std::string_view Cvar_BuildInfoString(cvarFlags flags, bool* truncated = nullptr);

/// The same for a module, without any secret.
void Cvar_CopyInfoString(cvarFlags flags, std::span<char> out);

/// The same within `BIG_INFO_STRING`, in the order of the list.
std::string_view Cvar_BuildBigInfoString(cvarFlags flags, bool* truncated = nullptr);

/// Hands `write` a "seta" line for each archived variable that can be read back safely.
void Cvar_WriteArchived(FunctionRef<void(std::string_view line)> write);

/// Registers a variable for a module and fills `copy`, which may be null, unless the module may not read it
/// (`Cvar_FindForModule` with `hiddenFlags`).
void Cvar_ModuleRegister(moduleCvar_t* copy, std::string_view name, std::string_view defaultValue, cvarFlags flags,
                         cvarFlags hiddenFlags);

/// Refreshes a module's copy, unless the module may not read it. A handle out of range is a drop error.
void Cvar_Update(moduleCvar_t& copy, cvarFlags hiddenFlags);
