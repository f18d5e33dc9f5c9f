// The legacy protocol's scrambling of message bodies, for both ends. It keeps no secret from anyone who sees the
// traffic.
//
// A body's leading acknowledgements stay readable and choose the key: a byte that runs through the text of the
// acknowledged command. Encode just before `Netchan_Transmit`, and decode just after `Netchan_Receive`. The message's
// position and mode stay as they are, and one too short to have a body is left alone.
#pragma once

#include <string_view>

#include "network/channel/channel.h"

/// On the server. `clientCommand` is the one whose number leads the message.
void Legacy_EncodeServerMessage(const netchan_t& channel, msg_t& msg, std::string_view clientCommand);

/// On the client, with the commands that it has sent.
void Legacy_DecodeServerMessage(const netchan_t& channel, msg_t& msg, const ReliableCommands& clientCommands);

/// On the client, with the commands that it has received.
void Legacy_EncodeClientMessage(const netchan_t& channel, msg_t& msg, const ReliableCommands& serverCommands);

/// On the server, with the commands that it has sent to this client.
void Legacy_DecodeClientMessage(const netchan_t& channel, msg_t& msg, const ReliableCommands& serverCommands);
