// Tables of the players.
#pragma once

struct svClient_t;

/// "status": score, ping, address and rate.
void SV_Status_f();

/// Each player's country: sent to `receiver`, or with null printed on the console.
void SV_PrintLocations(const svClient_t* receiver);
