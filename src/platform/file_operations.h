// Renaming and removing files, and what the C library's streams lack. Paths are as in "platform/files.h".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

/// Replaces the target, if there is one.
bool Sys_RenameFile(std::string_view from, std::string_view to);

/// Never removes a directory.
bool Sys_RemoveFile(std::string_view path);

/// `fseek` and `ftell` for files of any size.
bool Sys_SeekStream(std::FILE* stream, int64_t offset, int origin);
int64_t Sys_TellStream(std::FILE* stream);

/// Lets at least `count` streams be open at once, as far as the system allows.
void Sys_RaiseStreamLimit(int count);
