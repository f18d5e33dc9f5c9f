// Listing the files of the search path, and the modifications that are installed.
#pragma once

#include <span>
#include <string_view>

#include "api/files.h"
#include "api/services.h"
#include "base/function.h"

/// The names with `extension` (a suffix, or wildcards) relative to `directory`, or with a `pattern` the whole paths
/// that match it. They come in search order, once each whatever their case. `flags` holds `FSLIST_` bits.
FileList FS_ListFiltered(std::string_view directory, std::string_view extension, std::string_view pattern, int flags);

/// `FS_ListFiltered` everywhere, without a pattern.
FileList FS_ListFilesInDir(std::string_view directory, std::string_view extension);

/// Gives a listing's memory back before its end.
void FS_ReleaseFileList(FileList& list);

/// For modules: as many names as fit, each terminated, and their count. "$modlist" gives `FS_BuildModList`.
int FS_ListIntoBuffer(std::string_view directory, std::string_view extension, std::span<char> buffer);

/// Each modification's directory and description, both terminated, and their count.
int FS_BuildModList(std::span<char> buffer);

/// The names in order, with '/' as the only separator.
FileList FS_SortedForDisplay(FileList names);

/// Hands each name of the listing to `callback`, in that form.
void FS_CompleteFileNames(std::string_view directory, std::string_view extension, bool stripExtension, int flags,
                          FunctionRef<void(std::string_view name)> callback);

/// While installed it decides which names are listed, in archives in place of the extension. Null removes it.
using ListFilter = bool (*)(std::string_view name);
void FS_SetListFilter(ListFilter filter);
