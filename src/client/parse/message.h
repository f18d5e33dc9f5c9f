// Taking a message from the server apart. A malformed one is a drop error.
#pragma once

#include "network/message/message.h"

/// Reads from behind the channel's header, and sets `clConn.parseFlags`.
void CL_ParseServerMessage(msg_t& msg);

/// A drop error when more has been read than the message holds.
void CL_RequireWithinMessage(const msg_t& msg);

/// Whether the bytes begin as a zip archive does.
bool CL_IsPakSignature(Bytes start);
