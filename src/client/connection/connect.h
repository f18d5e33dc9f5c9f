// Choosing a server to connect to.
#pragma once

#include <optional>

#include "network/address.h"

/// Whether the current command has the form "[-4|-6] <server>", and the address that it then names.
bool CL_HasServerArguments();
std::optional<netAddr_t> CL_ResolveServerArguments();

/// "connect" and "reconnect".
void CL_StartConnect_f();
void CL_Reconnect_f();

/// Joins the server of this process, which is about to load a map.
void CL_StartLocalMapLoad();
