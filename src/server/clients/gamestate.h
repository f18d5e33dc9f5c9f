// The gamestate, from which a client loads the level, and the client's entry into the world after that.
#pragma once

#include <cstdint>

#include "api/game_state.h"

struct svClient_t;

/// Makes the client primed. One that does not fit a message drops the client, and is a drop error for the local one.
void SV_SendClientGameState(svClient_t& client);

/// Counts one gamestate that the client's own messages call for. False when it has had too many lately.
bool SV_MayResendGamestate(svClient_t& client);

/// The bytes that a gamestate could still grow by, with the info strings as the variables now make them.
int32_t SV_GamestateSpaceLeft();

/// Makes the client active. `firstCommand` may be null.
void SV_SlotEnterGame(svClient_t& client, const usercmd_t* firstCommand);
