// The registry of console commands, and running one line. Names ignore case.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/function.h"

/// Reads its words through "core/command_args.h".
using CommandHandler = void (*)();

/// Completes word number `argNumber` of `args`, where the command's name is word 1, through "core/completion.h".
using CommandCompleter = void (*)(std::string_view args, int argNumber);

/// Who may run a command. A restricted source (see `CommandSource`) may run all but those that would send a secret
/// or aim one: such a command says so in its row, and the executor refuses it before it runs.
enum class CommandUse : uint8_t { Anyone, TrustedOnly };

/// One row of a subsystem's table of commands.
struct CommandDefinition {
    const char* name;
    CommandHandler handler;
    CommandCompleter complete = nullptr;
    CommandUse use = CommandUse::Anyone;
};

/// Who is offered a line that is neither a command nor a variable, in this order. True means that it was taken.
struct CommandHooks {
    Hook<bool()> offerToClientGame;
    Hook<bool()> offerToGame;
    Hook<bool()> offerToUserInterface;
    Hook<void(std::string_view line)> forwardToServer;
};
inline CommandHooks commandHooks;

/// A module registers its names with a null handler, for completion only.
void Cmd_AddCommand(std::string_view name, CommandHandler handler, CommandUse use);
inline void Cmd_AddCommand(std::string_view name, CommandHandler handler) {
    Cmd_AddCommand(name, handler, CommandUse::Anyone);
}
void Cmd_SetCompletion(std::string_view name, CommandCompleter complete);
void Cmd_DeleteCommand(std::string_view name);

void Cmd_AddCommands(std::span<const CommandDefinition> table);
void Cmd_DeleteCommands(std::span<const CommandDefinition> table);

/// A module's request: naming one of the engine's commands is a drop error.
void Cmd_DeleteModuleCommand(std::string_view name);
void Cmd_DeleteModuleCommands();

/// Forgets every command without freeing it, for a start on fresh zones.
void Cmd_Init();

/// Most recently used first.
void Cmd_ForEachName(FunctionRef<void(std::string_view)> visit);

/// Runs the command's completer, if it has one. False when there is no such command.
bool Cmd_CompleteArgs(std::string_view command, std::string_view args, int argNumber);

/// Who wrote a command. Text that a restricted module wrote, or set up to run later (a binding, a variable), runs
/// with the module's restrictions: it may change no protected variable and reach no secret.
enum class CommandSource : uint8_t { Trusted, Restricted };

/// The source of the line, or of the module's call, that runs now.
CommandSource Cmd_Source();
inline bool Cmd_IsRestricted() { return Cmd_Source() == CommandSource::Restricted; }

/// The less trusted of the two.
constexpr CommandSource Cmd_Joined(CommandSource a, CommandSource b) { return a > b ? a : b; }

/// What runs in its lifetime counts as coming from `source`.
class CommandSourceScope {
public:
    explicit CommandSourceScope(CommandSource source);
    ~CommandSourceScope();
    CommandSourceScope(const CommandSourceScope&) = delete;
    CommandSourceScope& operator=(const CommandSourceScope&) = delete;

private:
    CommandSource saved_;
};

/// What the configuration writes before a line that a restricted source set up, so that it keeps its restriction
/// when the file is run: the command that runs the rest of its line as restricted.
constexpr std::string_view RESTRICTED_COMMAND = "restricted";

/// Runs one line at once, as written by `source`. A command that only the trusted may use is refused, by name, to a
/// restricted source.
void Cmd_ExecuteLine(std::string_view text, CommandSource source = Cmd_Source());

/// Registers "cmdlist", "exec", "execq", "vstr", "echo", "restricted" and "wait".
void Cmd_RegisterBuiltins();
