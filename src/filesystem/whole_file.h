// Reading and writing a file in one piece. Configuration files pass through the journal.
#pragma once

#include <string_view>

#include "api/files.h"
#include "core/command.h"

/// False when the file is missing or damaged. An empty name is a fatal error.
FileBuffer FS_ReadFile(std::string_view name);

/// A script, and the source as which it runs: restricted when it came from an archive in the home path, as downloads
/// do, so that nothing that it sets up has the player's trust. The journal keeps no source: a replayed one is trusted.
struct ScriptFile {
    FileBuffer text;
    CommandSource source;
};
ScriptFile FS_ReadScript(std::string_view name);

/// The length that `FS_ReadFile` would give, or -1.
int32_t FS_ReadFileLength(std::string_view name);

/// What a `FileBuffer` does at its end. Freeing the last one drops all temporary hunk memory.
void FS_FreeFile(const void* block);

/// The buffers that have not been freed yet.
int FS_OutstandingLoads();

/// Writes to the home path's current game directory. False, with a message, when it cannot.
bool FS_WriteFile(std::string_view name, Bytes contents);
