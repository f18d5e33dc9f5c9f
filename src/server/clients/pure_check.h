// A pure server's check that a client uses its modules and none but its archives.
#pragma once

struct svClient_t;

/// The client command "cp", which lists checksums. A client whose list is wrong is dropped.
void SV_PureCheckCommand(svClient_t& client);

/// Makes the client owe a new list, as after it has loaded its files again.
void SV_ForgetPureCheck(svClient_t& client);
