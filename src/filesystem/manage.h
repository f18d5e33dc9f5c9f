// Renaming, copying and removing files of the home path. Naming code is a fatal error, as it is for writing;
// with a name that could leave its directory, or that the system would trim, nothing happens.
#pragma once

#include <string_view>

/// Within the current game directory. The target is replaced.
void FS_Rename(std::string_view from, std::string_view to);

/// Within the home path itself.
void FS_SV_Rename(std::string_view from, std::string_view to);

/// May remove an archive.
void FS_Remove(std::string_view osPath);

/// Within the current game directory; naming an archive is a fatal error too.
void FS_HomeRemove(std::string_view name);

/// Clears the read-only attribute of a file of the current game directory; true when it had one.
bool FS_MakeWritable(std::string_view name);

/// True when the copy is complete.
bool FS_Copyfiles(std::string_view fromOSPath, std::string_view toOSPath);
