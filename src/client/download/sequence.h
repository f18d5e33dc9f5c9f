// From a gamestate to a loaded level, by way of the archives that the client lacks.
#pragma once

#include <string_view>

/// Called when a gamestate is complete. Ends in `CL_LoadLevel`, at once when nothing is missing.
void CL_InitDownloads();

/// Drops the connection unless the last archive is one that the server uses, then fetches the next or goes on.
void CL_NextDownload();

/// Gives up the archive that is on its way from the server, and leaves no file of it.
void CL_AbortServerDownload();

/// For the two ways to fetch an archive: the first sets its names in `clConn`, and the second gives the whole file
/// its final name and calls `CL_NextDownload`.
void CL_PrepareServerDownload(std::string_view localName, std::string_view shownName);
void CL_FinishServerDownload();
