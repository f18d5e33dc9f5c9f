/*
 * Gives variables the forms in which others receive them: info strings, "seta" lines and the
 * copies that modules hold. Info strings are filled by `AddToInfo`, where `Shares` holds back
 * secrets according to who reads. A module registers a variable first, which puts a handle into
 * its copy, and `Cvar_Update` then refreshes the copy through that handle whenever the variable's
 * modification count differs from the one in the copy.
 */
#include "core/cvar_export.h"

#include <string>

#include "base/info_string.h"
#include "base/text.h"
#include "core/command.h"
#include "core/config_line.h"
#include "core/cvar.h"
#include "core/error.h"

namespace {

constexpr cvarFlags FLAGS_DENIED_TO_MODULES = CVAR_FLAG_MISSING | CVAR_FLAG_MODIFIED | CVAR_HIDDEN_FROM_MODULES |
                                              CVAR_RESTRICTED | CVAR_FROM_SERVER | CVAR_USER_CREATED;

enum class Creator { Engine, Module, User };

Creator CreatorOf(const cvar_t& variable) {
    // Looked at first, so a variable with both flags counts as the user's.
    if (variable.flags & CVAR_USER_CREATED) return Creator::User;
    return variable.flags & CVAR_MODULE_CREATED ? Creator::Module : Creator::Engine;
}

/// Who reads an info string: a peer, which may get the join password in the user info, or a module, which gets no
/// secret.
enum class Reader { Peer, Module };

bool Shares(const cvar_t& variable, cvarFlags flags, Reader reader) {
    if (!(variable.flags & flags)) return false;
    if (!Cvar_IsSecret(variable.name)) return true;
    // The flags must be exactly `CVAR_USERINFO`. A request that combines it with others gets no
    // join password.
    return reader == Reader::Peer && flags == CVAR_USERINFO && EqualsNoCase(variable.name, JOIN_PASSWORD);
}

/// Returns whether all fitted.
bool AddToInfo(std::span<char> info, cvarFlags flags, std::optional<Creator> creator, Reader reader = Reader::Peer) {
    bool complete = true;
    for (const cvar_t* variable : Cvar_All()) {
        if (!Shares(*variable, flags, reader)) continue;
        // Without a creator, one pass takes the variables of all three.
        if (creator && CreatorOf(*variable) != creator) continue;
        // One that does not fit does not end the loop, so a shorter one further on can still get
        // in.
        complete &= Info_SetValueForKey(info, variable->name, variable->string);
    }
    return complete;
}

cvarFlags AllowedModuleFlags(std::string_view name, cvarFlags flags) {
    // The two flags exclude each other for a module's variable, and the archive flag wins.
    if ((flags & CVAR_ARCHIVE) && (flags & CVAR_ROM)) {
        Com_DevPrint("^3WARNING: Unsetting CVAR_ROM from cvar '%s', since it is also CVAR_ARCHIVE\n", name);
        flags &= ~CVAR_ROM;
    }
    if (const cvarFlags denied = flags & FLAGS_DENIED_TO_MODULES) {
        Com_DevPrint("^3WARNING: VM tried to set invalid flags 0x%02x on cvar '%s'\n", denied, name);
    }
    // Denied flags are dropped and the others kept: a request for `CVAR_ARCHIVE | CVAR_RESTRICTED`
    // goes on as `CVAR_ARCHIVE`.
    return flags & ~FLAGS_DENIED_TO_MODULES;
}

std::string_view BuildInfoString(cvarFlags flags, bool* truncated, Reader reader) {
    // Shared by both readers, so `Cvar_CopyInfoString` also overwrites the text behind a view that
    // `Cvar_BuildInfoString` returned.
    static InfoString info;
    info.clear();
    Cvar_Sort();
    bool complete = true;
    for (const Creator creator : {Creator::Engine, Creator::Module, Creator::User}) {
        complete &= AddToInfo(info, flags, creator, reader);
    }
    if (truncated) *truncated = !complete;
    return info;
}

}  // namespace

std::string_view Cvar_BuildInfoString(cvarFlags flags, bool* truncated) {
    return BuildInfoString(flags, truncated, Reader::Peer);
}

void Cvar_CopyInfoString(cvarFlags flags, std::span<char> out) {
    Zx_strncpyz(out, BuildInfoString(flags, nullptr, Reader::Module));
}

std::string_view Cvar_BuildBigInfoString(cvarFlags flags, bool* truncated) {
    static BigInfoString info;
    info.clear();
    const bool complete = AddToInfo(info, flags, std::nullopt);
    if (truncated) *truncated = !complete;
    return info;
}

void Cvar_WriteArchived(FunctionRef<void(std::string_view line)> write) {
    Cvar_Sort();
    for (const cvar_t* variable : Cvar_All()) {
        if (!(variable->flags & CVAR_ARCHIVE)) continue;
        // The latched value is preferred, so that a change which still waits to take effect is
        // kept in the file.
        const std::string_view value = variable->latchedString ? variable->latchedString : variable->string;
        const char* const which = variable->latchedString ? "latched " : "";
        // Servers and modules choose values and names, and the file is run as commands at the next start.
        const CommandSource source = variable->restrictedValue ? CommandSource::Restricted : CommandSource::Trusted;
        const ConfigLine line = Com_ConfigLine(source, std::string("seta ").append(variable->name), value);
        // The line is judged before the test for a change, so the warnings can also name a
        // variable that holds its default and would have been left out.
        if (line.fault == ConfigLineFault::TooLong) {
            Com_Print("^3WARNING: %svalue of variable \"%s\" too long to write to file\n", which, variable->name);
        } else if (line.fault == ConfigLineFault::Unsafe) {
            Com_Print("^3WARNING: %svalue of variable \"%s\" is not safe to write to file\n", which, variable->name);
        } else if (!(variable->flags & CVAR_ARCHIVE_IF_CHANGED) || value != variable->resetString) {
            write(line.text);
        }
    }
}

void Cvar_ModuleRegister(moduleCvar_t* copy, std::string_view name, std::string_view defaultValue, cvarFlags flags,
                         cvarFlags hiddenFlags) {
    flags = AllowedModuleFlags(name, flags);
    const cvar_t* variable = Cvar_Find(name);
    // A protected variable that exists does not reach `Cvar_Get`, so the module's default and
    // flags have no effect on it. The module still gets a copy, unless the variable has one of the
    // hidden flags.
    if (variable && Cvar_IsDeniedToRestricted(*variable)) {
        Com_DevPrint("^3WARNING: VM tried to register protected cvar '%s' with value '%s'%s\n", name, defaultValue,
                     flags & ~variable->flags ? " and new flags" : "");
        if (variable->flags & hiddenFlags) return;
    } else {
        variable = Cvar_Get(name, defaultValue, flags | CVAR_MODULE_CREATED);
    }
    if (!copy || !variable) return;
    copy->handle = Cvar_IndexOf(*variable);
    // Differs from the variable's count, so that the update below fills the copy at once.
    copy->modificationCount = -1;
    Cvar_Update(*copy, hiddenFlags);
}

void Cvar_Update(moduleCvar_t& copy, cvarFlags hiddenFlags) {
    // The handle comes from the copy, so it is checked before it serves as an index.
    if (copy.handle < 0 || copy.handle >= Cvar_IndexCount())
        Com_RaiseError(ERR_DROP, "Cvar_Update: handle out of range");
    const cvar_t& variable = Cvar_AtIndex(copy.handle);
    // An equal count means that the copy is current. For an entry with an empty name, the copy
    // keeps what it had.
    if (variable.modificationCount == copy.modificationCount || variable.name.empty()) return;
    // Returns before the count is stored, so the question is asked again at the next update.
    if (!Cvar_FindForModule(variable.name, hiddenFlags)) return;

    // This only warns, and the copying below goes ahead.
    if (variable.string.size() >= MAX_CVAR_VALUE_STRING) {
        Com_Print("^3Cvar_Update: src %s length %d exceeds MAX_CVAR_VALUE_STRING - truncate\n", variable.name,
                  variable.string.size());
    }
    copy.modificationCount = variable.modificationCount;
    copy.string = variable.string;
    copy.value = variable.value;
    copy.integer = variable.integer;
}
