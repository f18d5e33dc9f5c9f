/*
 * Judges names by the restriction in force at the moment of the call, so the same name may be
 * refused now and allowed later.
 */
#include "filesystem/guest_files.h"

#include "core/command.h"
#include "core/print.h"
#include "filesystem/names.h"

bool FS_IsGuestScript(std::string_view name) { return Cmd_IsRestricted() && FS_IsScriptName(name); }

bool FS_RefusesScriptWrite(std::string_view name) {
    if (!FS_IsGuestScript(name)) return false;
    Com_Print("^3Restricted source tried to write \"%s\"\n", name);
    return true;
}

bool FS_RefusesScriptRead(std::string_view name, bool inArchive) {
    // Entries of archives pass without a message.
    if (inArchive || !FS_IsGuestScript(name)) return false;
    Com_Print("^3Restricted source tried to read \"%s\"\n", name);
    return true;
}
