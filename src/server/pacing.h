// Spreading what waits to be sent over the time between frames.
#pragma once

#include <cstdint>

struct svClient_t;

/// Milliseconds until the client's rate allows its next packet.
int32_t SV_RateDelay(const svClient_t& client);

/// Sends the fragments, queued messages and download blocks that are due, and returns how long the caller may sleep.
int32_t SV_ServicePendingSends();
