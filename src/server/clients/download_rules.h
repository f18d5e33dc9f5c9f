// Which files a client may download.
#pragma once

#include <optional>

#include "base/fixed_string.h"
#include "base/limits.h"

struct svClient_t;

using DownloadRefusal = FixedString<MAX_STRING_CHARS>;

/// Opens the file that the client asked for into its slot, or logs why not and returns the text for the player.
std::optional<DownloadRefusal> SV_OpenDownload(svClient_t& client);
