// Heartbeats, by which an internet server makes the master servers ask about it.
#pragma once

/// Sends them when they are due. Resolving a master's name blocks.
void SV_SendHeartbeats();

/// Makes them due in the next frame.
void SV_HeartbeatSoon();

/// Sends two rounds at once, so that the masters find the server gone even when one is lost.
void SV_MasterGoodbye();
