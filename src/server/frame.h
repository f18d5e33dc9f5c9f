// The server's frame, which turns the engine's time into game frames of fixed length.
#pragma once

#include <cstdint>

/// Runs the game frames that `msec` more milliseconds make due, and the housekeeping and sending around them.
void SV_RunFrame(int32_t msec);

/// How long a dedicated server may sleep before the next game frame.
int32_t SV_MsecUntilFrame();

/// Brings `sv_minRate` and `sv_maxRate` into range, and applies the rate settings to the connected clients.
void SV_ApplyRateLimits();
