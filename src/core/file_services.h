// What the core asks of the filesystem above it, for scripts, the log, the journal and the history.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/function.h"
#include "core/command.h"

enum class CoreFileMode { Read, Write, Append };

/// An open file of the game directory.
struct CoreFile {
    int handle = 0;      // 0 when it could not be opened.
    int64_t length = 0;  // Of a file opened for reading.
};

/// A script's text, and the source as which it runs.
struct CoreScript {
    std::string text;
    CommandSource source = CommandSource::Trusted;

    bool operator==(const CoreScript&) const = default;
};

struct FileServices {
    Hook<bool()> isReady;
    Hook<CoreFile(std::string_view name, CoreFileMode mode)> open;
    /// Each returns the number of bytes moved.
    Hook<int(int handle, MutableBytes buffer)> read;
    Hook<int(int handle, Bytes data)> write;
    Hook<void(int handle)> makeUnbuffered;
    Hook<void(int handle)> close;
    /// Whether the game directory of the home path has something of that name, which may not be readable.
    Hook<bool(std::string_view name)> isPresent;
    /// A whole script, whatever a pure server allows; none when it is missing.
    Hook<std::optional<CoreScript>(std::string_view name)> readScript;
    /// Writes the configuration file if an archived value changed.
    Hook<void()> saveConfigIfChanged;
};
inline FileServices coreFiles;
