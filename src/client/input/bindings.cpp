/*
 * Keeps the command text bound to each key, and turns key events into queued commands. The console
 * commands, the lookups and the saving share `keyTable`, where each binding stands with the source
 * that set it. Key_SetBinding refuses text that its saved line could not give back, so
 * Key_SaveBindings can write what it finds. Key_ExecuteBinding splits a binding at semicolons and
 * leaves the pieces to the command buffer.
 */
#include "client/input/bindings.h"

#include <string>

#include "base/limits.h"
#include "base/number.h"
#include "base/text.h"
#include "client/input/key_names.h"
#include "core/command.h"
#include "core/command_args.h"
#include "core/command_buffer.h"
#include "core/completion.h"
#include "core/config_line.h"
#include "core/cvar.h"
#include "core/print.h"
#include "core/zone.h"

namespace {

constexpr std::string_view WHITE_SPACE = " \t\n\v\f\r";

/// Room for the longest command of a binding with its key, its time and its line break.
constexpr int MAX_QUEUED_COMMAND = MAX_STRING_CHARS + 32;

void ForEachBinding(FunctionRef<void(int key, std::string_view command)> visit) {
    for (int key = 0; key < MAX_KEYS; ++key) {
        if (const std::string_view command = Key_GetBoundCommand(key); !command.empty()) visit(key, command);
    }
}

// The check before binding and the saving both build their line here, so a binding is judged by
// the same line that would be saved.
ConfigLine SavedLine(int key, std::string_view command, CommandSource source) {
    return Com_ConfigLine(source, std::string("bind ").append(Key_KeynumToString(key)), command);
}

/// Prints why and returns true when the next start would run the binding as something else: cut, split into lines of
/// its own, or without its restriction.
bool RefusesBinding(int key, std::string_view text) {
    return Com_RefusesConfigLine(SavedLine(key, text, Cmd_Source()), text,
                                 Formatted<MAX_STRING_CHARS>("%s was not bound", Key_KeynumToString(key)), "binding");
}

/// The key that the command's first argument names; -1, after a message, when it names none.
int KeyArgument() {
    const int key = Key_StringToKeynum(Cmd_Arg(1));
    if (key == -1) Com_Print("\"%s\" isn't a valid key\n", Cmd_Arg(1));
    return key;
}

void Key_Bind_f() {
    if (Cmd_ArgCount() < 2) return Com_Print("bind <key> [command] : attach a command to a key\n");
    const int key = KeyArgument();
    if (key == -1) return;
    // Joins everything from the second argument on, so `bind x say hi` binds "say hi" without
    // quotes.
    if (Cmd_ArgCount() > 2) return Key_SetBinding(key, Cmd_JoinArgs(2));
    if (Key_GetBoundCommand(key).empty()) return Com_Print("\"%s\" is not bound\n", Cmd_Arg(1));
    Com_Print("\"%s\" = \"%s\"\n", Cmd_Arg(1), Key_GetBoundCommand(key));
}

void Key_Unbind_f() {
    if (Cmd_ArgCount() != 2) return Com_Print("unbind <key> : remove commands from a key\n");
    // An unknown key gives -1, which Key_SetBinding ignores as out of range.
    Key_SetBinding(KeyArgument(), "");
}

void Key_UnbindAll_f() {
    ForEachBinding([](int key, std::string_view) { Key_SetBinding(key, ""); });
    cvarModifiedMask |= CVAR_ARCHIVE;
}

void Key_BindList_f() {
    ForEachBinding(
        [](int key, std::string_view command) { Com_Print("%s \"%s\"\n", Key_KeynumToString(key), command); });
}

void CompleteUnbind(std::string_view, int argNumber) {
    if (argNumber == 2) EditLine_CompleteKeyName();
}

void CompleteBind(std::string_view args, int argNumber) {
    if (argNumber <= 2) return CompleteUnbind(args, argNumber);
    const std::string_view command = Com_SkipWords(args, 2, " ");
    const int key = Key_StringToKeynum(Cmd_Arg(1));
    // With no command typed yet, or only its opening quote, the current binding is filled in for
    // editing.
    if (key != -1 && (command.empty() || command == "\"")) return EditLine_AppendKeyBinding(Key_GetBoundCommand(key));
    // An equal size means that no words were skipped, and so that there is no command part to
    // complete.
    if (command.size() < args.size()) EditLine_CompleteCommand(command, true, true);
}

constexpr CommandDefinition COMMANDS[]{
    {"bind", Key_Bind_f, CompleteBind},
    {"unbind", Key_Unbind_f, CompleteUnbind},
    {"unbindall", Key_UnbindAll_f},
    {"bindlist", Key_BindList_f},
};

}  // namespace

void Key_RegisterCommands() {
    keyTable = {};
    Cmd_AddCommands(COMMANDS);
}

bool Key_IsDown(int key) { return IsIndex(key, MAX_KEYS) && keyTable[key].down; }

void Key_SetBinding(int key, std::string_view text) {
    if (!IsIndex(key, MAX_KEYS)) return;
    if (RefusesBinding(key, text)) return;
    // The new text is copied before the old block is freed, because `text` may be a view into that
    // block, as when a key's own binding is set again.
    if (const char* const old = std::exchange(keyTable[key].command, Z_CopyString(text))) Z_Free(old);
    keyTable[key].source = Cmd_Source();
    cvarModifiedMask |= CVAR_ARCHIVE;
}

std::string_view Key_GetBoundCommand(int key) {
    return IsIndex(key, MAX_KEYS) && keyTable[key].command ? keyTable[key].command : "";
}

int Key_FindBinding(std::string_view text) {
    for (int key = 0; key < MAX_KEYS; ++key) {
        if (keyTable[key].command && EqualsNoCase(keyTable[key].command, text)) return key;
    }
    return -1;
}

void Key_SaveBindings(FunctionRef<void(std::string_view line)> write) {
    // Clears first, so that keys bound earlier but absent from these lines don't keep their
    // commands.
    write("unbindall\r\n");
    ForEachBinding([&](int key, std::string_view command) {
        if (key == K_CONSOLE) return;  // No script can name it.
        // `Key_SetBinding` refused every binding that has no such line.
        if (const ConfigLine line = SavedLine(key, command, keyTable[key].source);
            line.fault == ConfigLineFault::None) {
            write(line.text);
        }
    });
}

void Key_ExecuteBinding(int key, bool down, int32_t time) {
    // The cut leaves each piece room in MAX_QUEUED_COMMAND for the key, a time of up to 11
    // characters, the spaces and the line break.
    std::string_view rest = Key_GetBoundCommand(key).substr(0, MAX_STRING_CHARS - 1);
    const CommandSource bound = IsIndex(key, MAX_KEYS) ? keyTable[key].source : CommandSource::Trusted;
    const CommandSource source = Cmd_Joined(Cmd_Source(), bound);
    while (!rest.empty()) {
        // With "+attack; say hi" on key 120, a press at 5000 queues "+attack 120 5000" and "say
        // hi"; a release at 5100 queues only "-attack 120 5100". White space is skipped so that a
        // '+' after a semicolon and a space is still the first character.
        const std::string_view command = Com_SkipOverSet(TakeUntil(rest, ';'), WHITE_SPACE);
        if (command.starts_with('+')) {
            const auto text =
                Formatted<MAX_QUEUED_COMMAND>("%c%s %d %d\n", down ? '+' : '-', command.substr(1), key, time);
            Cbuf_AddText(text, source);
        } else if (down) {
            Cbuf_AddText(Formatted<MAX_QUEUED_COMMAND>("%s\n", command), source);
        }
    }
}
