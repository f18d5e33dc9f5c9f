// Which moment of the server's game a frame shows: as late as possible, but with a snapshot on either side of it.
#pragma once

/// Once a frame: sets `cl.serverTime`. It also enters the game at the first snapshot, and keeps a demo read far enough.
void CL_SetCGameTime();
