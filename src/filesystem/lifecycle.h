// Starting, restarting and stopping the filesystem.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/function.h"

struct FilesystemHooks {
    /// Applies the command line's "set" line for the variable, if there is one.
    Hook<void(std::string_view name)> applyStartupVariable;
    /// Whether the user asked to skip the configuration scripts.
    Hook<bool()> isSafeMode;
    /// Queues the command line's settings, but for the game directory, after what is queued already.
    Hook<void()> queueStartupSets;
    /// Restarts the whole engine, and with it the filesystem, in a new `fs_game`.
    Hook<void(int32_t checksumFeed, bool disconnect)> restartForGameDir;
};
inline FilesystemHooks filesystemHooks;

/// The first start: takes the roots and games from the command line.
void FS_Bootstrap();

/// Builds the search path afresh, with pure checksums for `feed`. Open handles stay open.
/// Without a "default.cfg" it falls back to the last game that had one and raises a drop error.
void FS_Startup(int32_t feed);

/// `FS_Startup` with the current feed.
void FS_RestartCmd_f();

/// Restarts the engine when `fs_game` changed, or else the filesystem when the feed did. True when it did either.
bool FS_RestartOnChange(int32_t feed, bool disconnect);

/// Saves a changed configuration and drops the search path. The archives stay cached for the next start.
void FS_Teardown(bool closeHandles);

/// `FS_Teardown` that also forgets what a restart keeps, as if the filesystem had never run.
void FS_Reset();

/// Whether there is a search path. Without one, almost every other call is a fatal error.
bool FS_IsReady();
