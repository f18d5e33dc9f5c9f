// From a gamestate to a loaded level, by way of the archives that the client lacks.
#pragma once

#include "network/message/message.h"

/// Called when a gamestate is complete. Ends in `CL_LoadLevel`, at once when nothing is missing.
void CL_InitDownloads();

/// Takes one `svc_download`. False when it left the block unread, so that the rest of the message cannot be parsed.
bool CL_ParseDownload(msg_t& msg);

/// "download" and "dlmap".
void CL_Download_f();
