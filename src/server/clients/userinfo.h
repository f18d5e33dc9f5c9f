// What a client's user information means to the server.
#pragma once

#include <string_view>

#include "base/info_string.h"
#include "network/address.h"

struct svClient_t;

/// Makes "ip" and "tld" what the server knows them to be, whatever the client sent. False when they do not fit.
bool SV_StampUserinfo(InfoString& userinfo, const netAddr_t& address, std::string_view country);

/// Takes the client's rates from it, and when asked its name, and checks it against the filter, which may drop it.
void SV_ApplyUserinfo(svClient_t& client, bool updateName, bool runFilter);

/// The client command "userinfo".
void SV_UserinfoCommand(svClient_t& client);
