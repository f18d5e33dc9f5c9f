// Fetching an archive by name from a map service, which may answer with another name for it.
#pragma once

#include <cstdint>
#include <string_view>

#include "client/download/archive_file.h"
#include "client/download/http_transfer.h"

/// A game directory, a name, and the few characters around them.
using DownloadPath = FixedString<2 * MAX_OSPATH + 14>;

struct dlTransfer_t {
    HttpTransfer http;
    ArchiveReceiver receiver;
    FixedString<MAX_OSPATH> name;  // Without ".pk3".
    FixedString<MAX_OSPATH> gameDir;
    DownloadPath tempName;
    fsHandle_t file = 0;
    int32_t size = 0;  // 0 while it is unknown.
    int32_t count = 0;
    bool headerCheck = false;  // The service looks the name up, so its answer may name the archive.
    bool interactive = false;  // The connection or the demo waits for it.
    FixedString<324> progress;
};

/// `source` is an address with "%m" for the name, or one to append the name to. False, with a message, on failure.
bool Com_DL_Begin(dlTransfer_t& download, std::string_view remoteName, std::string_view source, bool interactive);

inline bool Com_DL_Active(const dlTransfer_t& download) { return download.http.isActive(); }

/// Once a frame while it is active. False when the archive has just been stored and the filesystem restarted.
bool Com_DL_Step(dlTransfer_t& download);

/// Ends the transfer, if there is one, and removes what it has written.
void Com_DL_Reset(dlTransfer_t& download);
