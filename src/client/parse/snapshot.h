// Snapshots: the player and the entities in view, each as a change from an earlier snapshot or from its baseline.
#pragma once

#include "network/message/message.h"

/// Makes the snapshot `cl.snap`. One whose base the client no longer has is read and dropped.
void CL_ParseSnapshot(msg_t& msg);
