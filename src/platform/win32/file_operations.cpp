/*
 * Gives the system's and the C runtime's file calls plain results, copying each path into a string
 * because those calls need a terminating null.
 */
#include "platform/file_operations.h"

#include <windows.h>

#include <string>

bool Sys_RenameFile(std::string_view from, std::string_view to) {
    // Without the flag the move fails when `to` exists.
    return MoveFileExA(std::string(from).c_str(), std::string(to).c_str(), MOVEFILE_REPLACE_EXISTING);
}

bool Sys_RemoveFile(std::string_view path) { return DeleteFileA(std::string(path).c_str()); }

bool Sys_SeekStream(std::FILE* stream, int64_t offset, int origin) { return fseeko64(stream, offset, origin) == 0; }

int64_t Sys_TellStream(std::FILE* stream) { return ftello64(stream); }

// Raises the limit but does not lower it.
void Sys_RaiseStreamLimit(int count) {
    if (_getmaxstdio() < count) _setmaxstdio(count);
}
