// Commands for the server, which every packet repeats until they are acknowledged.
#pragma once

#include <string_view>

/// Does nothing without a server. One more than the ring holds is a drop error, but "disconnect" may replace the
/// oldest.
void CL_QueueReliableCommand(std::string_view text, bool isDisconnect = false);

/// Takes the current console line when nothing else in the engine knew it.
void CL_RelayCommandToServer(std::string_view line);

/// "cmd".
void CL_PassToServer_f();

/// Proves to a pure server which archives are in use. Does nothing for other servers and for demos.
void CL_SendPureList();

/// Sends the user information again when it has changed.
void CL_SendChangedUserinfo();
