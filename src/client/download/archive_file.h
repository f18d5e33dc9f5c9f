// The file of an archive that is being downloaded. It has a temporary name until it is whole.
// Paths lie below the home path, and so begin with a game directory.
#pragma once

#include <cstdint>
#include <string_view>

#include "api/files.h"
#include "base/fixed_vector.h"

/// Whether the name is printable ASCII that can be nothing but one part of a path.
bool Com_DL_NameIsSafe(std::string_view name);

OSPath CL_DownloadOSPath(std::string_view path);

/// 0 on failure. Each write to the handle reaches the system at once, so that none can fail unnoticed.
fsHandle_t CL_CreateDownloadFile(std::string_view tempPath);

/// Closes the file if it is open, and removes it if it exists. An empty path names none.
void CL_DiscardDownloadFile(fsHandle_t& file, std::string_view tempPath);

/// Stores a stream of bytes that come in pieces of any size, once its start has proved to be an archive's.
class ArchiveReceiver {
public:
    enum class Result { Taken, BadSignature, CannotCreate, CannotWrite };

    /// Creates the file when the time has come; until then `file` stays 0.
    Result take(Bytes data, fsHandle_t& file, std::string_view tempPath);

private:
    FixedVector<uint8_t, 22> start_;
};

/// Tell the menu, through variables, what is being downloaded and how far that has come.
void CL_PublishDownloadStart(std::string_view name);
void CL_PublishDownloadProgress(int32_t size, int32_t count);
