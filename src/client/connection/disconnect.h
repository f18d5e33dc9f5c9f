// Ending a connection, a demo or a full-screen film.
#pragma once

#include <string_view>

/// Clears `cl` and `clConn`. With `showMainMenu` the open menus close, so that the next frame opens the main one.
/// True when it went back to the user's game directory, which has restarted the modules.
bool CL_EndConnection(bool showMainMenu);

/// The same, unless the client is not running or is already disconnecting.
bool CL_DisconnectIfRunning(bool showMainMenu);

/// Disconnects and starts the modules afresh. `message` is for the menu to show.
void CL_AbandonLevel(std::string_view message, bool showMainMenu);

/// Queues "disconnect" and sends it several times, since no answer will be awaited.
void CL_SendDisconnect();

/// "disconnect".
void CL_LeaveServer_f();

/// Notes the directory to go back to, unless one is noted, should the connection end before the game begins.
void CL_SaveGameDir(std::string_view gameDir);
void CL_ForgetSavedGameDir();

/// Decides whether the next disconnect stays in the server's game directory.
void CL_KeepGameDirOnDisconnect(bool keep);
