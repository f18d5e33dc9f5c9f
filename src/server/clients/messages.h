// The messages from a client: its acknowledgements, reliable commands and user commands.
#pragma once

#include "api/game_state.h"
#include "network/message/message.h"

struct svClient_t;

/// `msg` is as the client's channel accepted it.
void SV_ParseClientMessage(svClient_t& client, msg_t& msg);

/// Runs a user command that came from the game module.
void SV_ApplyBotCommand(svClient_t& client, const usercmd_t& command);
