// The commands of the command system itself.

#include "base/path.h"
#include "base/text.h"
#include "base/wildcard.h"
#include "core/command.h"
#include "core/command_args.h"
#include "core/command_buffer.h"
#include "core/completion.h"
#include "core/cvar.h"
#include "core/engine_state.h"
#include "core/file_services.h"
#include "core/print.h"

namespace {

void Cmd_List_f() {
    int count = 0;
    Cmd_ForEachName([&](std::string_view name) {
        if (!Com_FilterMatch(Cmd_Arg(1), name)) return;
        Com_Print("%s\n", name);
        ++count;
    });
    Com_Print("%i commands\n", count);
}

void Cmd_Exec_f() {
    const bool quiet = EqualsNoCase(Cmd_Arg(0), "execq");
    if (Cmd_ArgCount() != 2) {
        return Com_Print("exec%s <filename> : execute a script file%s\n", quiet ? "q" : "",
                         quiet ? " without notification" : "");
    }
    GamePath name(Cmd_Arg(1));
    Com_PathAddExt(name, ".cfg");
    const auto script = coreFiles.readScript(name);
    // The variables hold their defaults until the inserted text has run, so the first reading must not save them.
    const bool saves = EqualsNoCase(name, CONFIG_FILE_NAME) && !std::exchange(com_configUnread, false);
    if (!script) return Com_Print("couldn't exec %s\n", name);
    if (!quiet) Com_Print("execing %s\n", name);
    Cbuf_InsertText(script->text, Cmd_Joined(Cmd_Source(), script->source));
    if (saves) coreFiles.saveConfigIfChanged();
}

void Cmd_Vstr_f() {
    if (Cmd_ArgCount() != 2) return Com_Print("vstr <variablename> : execute a variable command\n");
    // Run as commands, a secret would be echoed as an unknown one, or sent to the server as a command of its own.
    if (Cvar_IsSecret(Cmd_Arg(1))) return Com_Print("%s is secret, so it cannot be run.\n", Cmd_Arg(1));
    const cvar_t* variable = Cvar_Find(Cmd_Arg(1));
    Cbuf_InsertText(variable ? variable->string : "", variable ? Cvar_RunSource(*variable) : Cmd_Source());
}

/// Lowers the trust of its line alone, so anyone may run it.
void Cmd_Restricted_f() { Cmd_ExecuteLine(Cmd_RawTextFrom(1), CommandSource::Restricted); }

void Cmd_Echo_f() { Com_Print("%s\n", Cmd_JoinArgs(1)); }

void Cmd_Wait_f() {
    const int runs = Cmd_ArgCount() == 2 ? ParseInt(Cmd_Arg(1)) : 1;
    Cbuf_Wait(runs >= 0 ? runs : 1);
}

constexpr CommandDefinition COMMANDS[]{
    {"cmdlist", Cmd_List_f},
    {"exec", Cmd_Exec_f, Cmd_CompleteScriptName},
    {"execq", Cmd_Exec_f, Cmd_CompleteScriptName},
    {"vstr", Cmd_Vstr_f, Cvar_CompleteName},
    {"echo", Cmd_Echo_f},
    {RESTRICTED_COMMAND.data(), Cmd_Restricted_f},
    {"wait", Cmd_Wait_f},
};

}  // namespace

void Cmd_RegisterBuiltins() { Cmd_AddCommands(COMMANDS); }
