// The registry of console commands, and running one line. Names ignore case.
#pragma once

#include <span>
#include <string_view>

#include "base/function.h"

/// Reads its words through "core/command_args.h".
using CommandHandler = void (*)();

/// Completes word number `argNumber` of `args`, where the command's name is word 1, through "core/completion.h".
using CommandCompleter = void (*)(std::string_view args, int argNumber);

/// One row of a subsystem's table of commands.
struct CommandDefinition {
    const char* name;
    CommandHandler handler;
    CommandCompleter complete = nullptr;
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
void Cmd_AddCommand(std::string_view name, CommandHandler handler);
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

/// Runs one line at once.
void Cmd_ExecuteLine(std::string_view text);

/// Registers "cmdlist", "exec", "execq", "vstr", "echo" and "wait".
void Cmd_RegisterBuiltins();
