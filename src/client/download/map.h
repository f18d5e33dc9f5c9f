// The client's one download from the map service of `dl_source`.
#pragma once

#include <string_view>

/// "download" and "dlmap".
void CL_Download_f();

/// `command` is one of those two words; with the second, a map that some archive holds is not fetched.
/// An `automatic` download is one that the level waits for. False, with a message, when none was started.
bool CL_StartMapDownload(std::string_view command, std::string_view name, bool automatic);

/// The same, after making sure that there is a service to ask.
bool CL_UIStartDownload(std::string_view command, std::string_view name, bool automatic);

bool CL_MapDownloadActive();

/// Whether one runs that the level waits for.
bool CL_MapDownloadAwaited();

/// Each does nothing while none runs. The last cancels only one that the level waits for, as Escape does.
void CL_StepMapDownload();
void CL_CancelMapDownload();
void CL_CancelInteractiveMapDownload();

/// A line of progress for the console; empty while there is none.
std::string_view CL_MapDownloadStatus();
