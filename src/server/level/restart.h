// Restarting the running level in place, so that no client has to load it again.
#pragma once

/// "map_restart", with a delay in seconds.
void SV_MapRestart_f();
