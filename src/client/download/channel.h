// Fetching an archive from the server itself, block by block over the game channel.
#pragma once

#include <string_view>

#include "network/message/message.h"

void CL_BeginDownload(std::string_view localName, std::string_view remoteName);

/// Takes one `svc_download`. False when it left the block unread, so that the rest of the message cannot be parsed.
bool CL_ParseDownload(msg_t& msg);
