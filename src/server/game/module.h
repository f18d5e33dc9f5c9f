// The game module: loading it, and the calls into it.
#pragma once

#include <cstdint>
#include <optional>

#include "api/game_calls.h"
#include "base/fixed_string.h"
#include "base/limits.h"

struct svClient_t;
struct vmInstance_t;

/// Null while there is none.
const vmInstance_t* SV_GameModule();

/// Whether the module is one that is known to trust what players send it.
bool SV_GameNeedsGuardedInput();

/// Loads and initialises the module for a new level. Failure is a drop error, here and below.
void SV_CreateGameModule();

/// Gives the module its initial data again, for a restart in place.
void SV_RestartGameModule();

/// Does nothing without a module.
void SV_GameModuleShutdown();

/// A drop error while the module is running, as when a command that it executes would pull it from under itself.
void SV_RequireGameModuleIdle();

/// Runs one entry call. The module may do anything meanwhile, such as drop the client that the call is about.
int64_t SV_CallGame(gameVmCall_t call, int32_t first = 0, int32_t second = 0, int32_t third = 0);

/// Asks the module to accept the client, and returns its refusal if it gives one.
std::optional<FixedString<MAX_STRING_CHARS>> SV_OfferClientToGame(const svClient_t& client, bool firstTime);

/// Offers the current command line to the module; true when it knew the command.
bool SV_GameModuleCommand();
