// The ways out of a running game: an error, a change of game directory, and quitting.
#pragma once

#include <cstdint>

#include "base/error.h"

/// Shuts down what the kind demands, once the stack has unwound. Returns unless the error is fatal.
void Com_RecoverFromError(EngineError error);

/// Starts the filesystem, the variables and the configuration afresh in the directory that `fs_game` names.
void Com_RestartForGameDir(int32_t checksumFeed, bool disconnect);
void Com_GameDirRestart_f();

/// Queues the command line's settings, all but `fs_game`, to hold over the configuration that a change of game
/// queued as it fell back to the last game.
void Com_QueueCommandLineAfterFallback();

[[noreturn]] void Com_Quit_f();
