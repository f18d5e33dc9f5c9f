// Taking a message from the server apart. A malformed one is a drop error.
#pragma once

#include <span>
#include <string_view>

#include "network/message/message.h"

/// Reads from behind the channel's header, and sets `clConn.parseFlags`.
void CL_ParseServerMessage(msg_t& msg);

/// A drop error when more has been read than the message holds.
void CL_RequireWithinMessage(const msg_t& msg);

/// Whether the bytes begin as a zip archive does.
bool CL_IsPakSignature(Bytes start);

/// A server's text as the client takes it in. It is printed, logged and shown, and a terminal obeys control
/// characters, so each becomes a blank but the line feed, with which the server breaks its own lines, and the NUL
/// that ends a text.
void CL_BlankServerControls(std::span<char> text);

/// Splits a server's command into words (`Cmd_Tokenize`), each with `CL_BlankServerControls` applied. The stored
/// command stays as it came, since both ends hash it.
void CL_TokenizeServerCommand(std::string_view command);
