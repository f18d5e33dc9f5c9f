// Tab completion. `EditLine_AutoComplete` starts it; the other functions are for the completers of commands.
#pragma once

#include <string_view>

#include "api/services.h"
#include "base/function.h"
#include "core/edit_line.h"

using NameVisitor = FunctionRef<void(std::string_view name)>;

struct CompletionHooks {
    Hook<void(std::string_view directory, std::string_view extension, bool stripExtension, int listingFlags,
              NameVisitor visit)>
        forEachFileName;
    Hook<void(NameVisitor visit)> forEachKeyName;
};
inline CompletionHooks completionHooks;

/// Completes the last word of the line, listing the choices when there are several.
void EditLine_AutoComplete(editLine_t& line);

/// Completes `text`, the tail of the line, as a command line of its own.
void EditLine_CompleteCommand(std::string_view text, bool doCommands, bool doCvars);

/// Each completes the last word from one kind of name.
void EditLine_CompleteFileName(std::string_view directory, std::string_view extension, bool stripExtension,
                               int listingFlags);
void EditLine_CompleteKeyName();
void EditLine_CompletePlayerModel();

/// Appends a key's current binding, quoted when it holds several commands.
void EditLine_AppendKeyBinding(std::string_view binding);

/// Completers for commands whose first argument is a variable, or a script.
void Cvar_CompleteName(std::string_view args, int argNumber);
void Cmd_CompleteScriptName(std::string_view args, int argNumber);
