// What the server tells browsers and master servers about itself. The request is the current command line.
#pragma once

#include "network/address.h"

/// Forgets the answers so far, which count towards the limit over all addresses.
void SV_InitQueryLimit();

/// "getstatus": the server info and the players.
void SVC_Status(const netAddr_t& from);

/// "getinfo": the short form, for lists of servers.
void SVC_Info(const netAddr_t& from);
