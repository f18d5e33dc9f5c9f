// What `cl_shownet` prints while a message is parsed.
#pragma once

#include <string_view>

#include "client/variables.h"
#include "core/print.h"
#include "network/message/message.h"

/// The values of `cl_shownet`.
enum ShowNet : int32_t { SHOWNET_SIZES = 1, SHOWNET_OPERATIONS, SHOWNET_DETAILS };

/// Names what begins at the read position.
inline void CL_TraceParse(const msg_t& msg, std::string_view what) {
    if (clVars.showNet->integer >= SHOWNET_OPERATIONS) Com_Print("%3i:%s\n", msg.readCount - 1, what);
}
