// What a restricted source, such as a module that a server handed out, may not do with files: leave behind a script,
// which would later run with the player's trust, or read the player's configuration, which holds secrets.
#pragma once

#include <string_view>

/// True, with a message, when the source that runs now is restricted and `name` is a script's.
bool FS_RefusesScriptWrite(std::string_view name);

/// True, with a message, when the source that runs now is restricted and `name` is a script's outside an archive.
/// Those are the player's own: the configuration and what `writeconfig` writes. A game's scripts come in archives.
bool FS_RefusesScriptRead(std::string_view name, bool inArchive);

/// Whether `FS_RefusesScriptWrite` would refuse, without the message.
bool FS_IsGuestScript(std::string_view name);
