// The two kinds of HTTP transfer: of an archive that the server points to, and of a map from `dl_source`.
#pragma once

#include <string_view>

/// Whether a server-directed transfer runs.
bool CL_cURL_Active();

/// Drives it; once a frame while it runs.
void CL_cURL_Step();

/// Ends it, if there is one, and removes what it has written.
void CL_cURL_Cleanup();

/// The same three for the map download. The last two do nothing while none runs.
bool CL_MapDownloadActive();
void CL_StepMapDownload();
void CL_CancelMapDownload();

/// Cancels only a map download that the connection or the menu waits for, as Escape does.
void CL_CancelInteractiveMapDownload();

/// The map download's line of progress for the console; empty while there is none.
std::string_view CL_MapDownloadStatus();
