// The last stage of joining a level, once every file that can be had is here.
#pragma once

/// Restarts the modules on cleared memory, starts the client-game module, and tells the server.
void CL_LoadLevel();
