// The bits of `cl_allowDownload` and of a server's `sv_allowDownload`.
#pragma once

#include <cstdint>

constexpr int32_t DOWNLOAD_ENABLED = 1;
constexpr int32_t DOWNLOAD_NO_REDIRECT = 2;     // Not from the server's HTTP address.
constexpr int32_t DOWNLOAD_NO_CHANNEL = 4;      // Not over the game channel.
constexpr int32_t DOWNLOAD_STAY_CONNECTED = 8;  // The server lets a client keep its slot while it uses HTTP.
