// What a client's user information means to the server.
#pragma once

struct svClient_t;

/// Takes the client's rates from it, and when asked its name, and checks it against the filter, which may drop it.
void SV_ApplyUserinfo(svClient_t& client, bool updateName, bool runFilter);
