/*
 * Keeps the console commands in one linked list and runs lines of text against it. A line is
 * tokenized, then offered in turn to the commands, the cvars, the running modules and finally the
 * server, until one takes it. The source of the current line is shared state that a scope object
 * sets and restores, and restricted commands are checked against it.
 */
#include "core/command.h"

#include "base/limits.h"
#include "base/text.h"
#include "core/command_args.h"
#include "core/cvar_commands.h"
#include "core/engine_state.h"
#include "core/error.h"
#include "core/print.h"
#include "core/zone.h"

namespace {

// The entry owns its name, a zone copy that `Delete` frees along with it. A null `function` marks
// a command that is known by name but handled elsewhere; executing it falls through to the later
// stages.
struct cmdEntry_t {
    cmdEntry_t* next;
    std::string_view name;
    CommandHandler function;
    CommandCompleter complete;
    CommandUse use;
};

/// Most recently used first, so that frequent commands are found early.
cmdEntry_t* commands = nullptr;

CommandSource currentSource = CommandSource::Trusted;

/// The link that points at the named command, or the null one that ends the list.
cmdEntry_t*& LinkTo(std::string_view name) {
    // Walks the links rather than the entries, so that a caller can unlink the result without
    // knowing the entry before it.
    cmdEntry_t** link = &commands;
    while (*link && !EqualsNoCase((*link)->name, name)) link = &(*link)->next;
    return *link;
}

cmdEntry_t* Unlink(cmdEntry_t*& link) { return std::exchange(link, link->next); }

void LinkFirst(cmdEntry_t* command) { command->next = std::exchange(commands, command); }

void Delete(cmdEntry_t*& link) {
    // Unlinked before it is freed, since the next pointer is read from the entry itself.
    const cmdEntry_t* command = Unlink(link);
    Z_Free(command->name.data());
    Z_Free(command);
}

bool RefusesSource(const cmdEntry_t& command) {
    if (command.use == CommandUse::Anyone || !Cmd_IsRestricted()) return false;
    Com_Print("^3Restricted source tried to run \"%s\"\n", command.name);
    return true;
}

bool OfferToModules() {
    // The first module to accept the command ends the chain, so the order decides who wins when
    // several know a name.
    return (IsEnabled(comVars.clRunning) && commandHooks.offerToClientGame()) ||
           (IsEnabled(comVars.svRunning) && commandHooks.offerToGame()) ||
           (IsEnabled(comVars.clRunning) && commandHooks.offerToUserInterface());
}

}  // namespace

void Cmd_Init() {
    // Entries added before this call are forgotten, so it has to run ahead of any registration.
    commands = nullptr;
    currentSource = CommandSource::Trusted;
}

CommandSource Cmd_Source() { return currentSource; }

// Scopes can nest, as each one puts back the source that it replaced.
CommandSourceScope::CommandSourceScope(CommandSource source) : saved_(std::exchange(currentSource, source)) {}
CommandSourceScope::~CommandSourceScope() { currentSource = saved_; }

void Cmd_AddCommand(std::string_view name, CommandHandler handler, CommandUse use) {
    if (LinkTo(name)) {
        // The first registration stands. A repeat without a handler is ignored silently.
        if (handler) Com_Print("Cmd_AddCommand: %s already defined\n", name);
        return;
    }
    auto* command = Z_New<cmdEntry_t>(TAG_SMALL);
    *command = {.name = Z_CopyString(name), .function = handler, .use = use};
    LinkFirst(command);
}

void Cmd_SetCompletion(std::string_view name, CommandCompleter complete) {
    if (cmdEntry_t* command = LinkTo(name)) command->complete = complete;
}

void Cmd_DeleteCommand(std::string_view name) {
    if (cmdEntry_t*& link = LinkTo(name)) Delete(link);
}

void Cmd_AddCommands(std::span<const CommandDefinition> table) {
    for (const CommandDefinition& row : table) {
        Cmd_AddCommand(row.name, row.handler, row.use);
        if (row.complete) Cmd_SetCompletion(row.name, row.complete);
    }
}

void Cmd_DeleteCommands(std::span<const CommandDefinition> table) {
    for (const CommandDefinition& row : table) Cmd_DeleteCommand(row.name);
}

void Cmd_DeleteModuleCommand(std::string_view name) {
    // A command with a handler is not a module's to remove. An unknown name passes through and is
    // ignored.
    if (const cmdEntry_t* command = LinkTo(name); command && command->function) {
        Com_RaiseError(ERR_DROP, "Restricted source tried to remove system command \"%s\"", name);
    }
    Cmd_DeleteCommand(name);
}

void Cmd_DeleteModuleCommands() {
    for (cmdEntry_t** link = &commands; *link;) {
        if ((*link)->function) {
            link = &(*link)->next;
        } else {
            // `link` stays put, as `Delete` has already made it point at the following entry.
            Delete(*link);
        }
    }
}

void Cmd_ForEachName(FunctionRef<void(std::string_view)> visit) {
    for (const cmdEntry_t* command = commands; command; command = command->next) visit(command->name);
}

bool Cmd_CompleteArgs(std::string_view command, std::string_view args, int argNumber) {
    const cmdEntry_t* entry = LinkTo(command);
    if (entry && entry->complete) entry->complete(args, argNumber);
    // True for any known command, even one without a completer.
    return entry != nullptr;
}

void Cmd_ExecuteLine(std::string_view text, CommandSource source) {
    const CommandSourceScope scope(source);
    Cmd_Tokenize(text);
    if (Cmd_ArgCount() == 0) return;

    if (cmdEntry_t*& link = LinkTo(Cmd_Arg(0))) {
        // Running C in the list A, B, C leaves C, A, B. After this the entry is found at
        // `commands`, while `link` may hold its former successor.
        LinkFirst(Unlink(link));
        if (RefusesSource(*commands)) return;
        if (commands->function) return commands->function();
    }
    if (Cvar_ConsoleCommand()) return;

    const FixedString<BIG_INFO_STRING> line(Cmd_RawText());  // A module may tokenize something else.
    if (!OfferToModules()) commandHooks.forwardToServer(line);
}
