// The filesystem's console variables, and what its latest start made of them.
#pragma once

#include <cstdint>

#include "api/cvar.h"
#include "api/files.h"
#include "core/engine_state.h"
#include "core/print.h"

/// Each is null before the first start.
struct FilesystemVariables {
    cvar_t* debug;
    cvar_t* basePath;
    cvar_t* homePath;
    cvar_t* steamPath;
    cvar_t* baseGame;
    cvar_t* game;
    cvar_t* excludeReference;
};
inline FilesystemVariables fsVars{};

/// The game directory that was added to the search path last, where files are written.
inline FixedString<MAX_OSPATH> fsGameDir;

/// The server's number that goes into every pure checksum, so that a client cannot know them in advance.
inline int32_t fsChecksumFeed = 0;

void FS_RegisterVariables();

/// Prints only while `fs_debug` is on.
template <typename... Args>
void FS_DebugPrint(FormatString<Args...> format, const Args&... args) {
    if (IsEnabled(fsVars.debug)) Com_Print(format, args...);
}
