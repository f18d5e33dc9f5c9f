// The operator's console commands.
#pragma once

/// Those that every server has.
void SV_AddOperatorCommands();

/// Those of a dedicated server, some of whose names mean something else to a client.
void SV_AddDedicatedConsoleCmds();
void SV_RemoveDedicatedConsoleCmds();
