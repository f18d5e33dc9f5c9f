// A menu module that queues, binds, reads and writes what it is told from the console, as a hostile one could.

#include <algorithm>
#include <bit>
#include <iterator>

#include "api/keys.h"
#include "api/services.h"
#include "api/ui_calls.h"
#include "file_calls.h"
#include "shared/engine.h"

extern const CommonCalls COMMON_CALLS = CommonCallsOf<uiTrap_t>();

namespace {

struct Command {
    const char* name;
    void (*run)();
};

void Queue() { Syscall(uiTrap_t::CommandText, EXEC_APPEND, Join(JoinArgs(1), "\n").c_str()); }

void BindF1() { Syscall(uiTrap_t::SetBinding, K_F1, JoinArgs(1).c_str()); }

/// Binds the key of the code given to the rest of the line, where "'" stands for a quote and "|" for a line break,
/// which no console line can hold.
void BindKey() {
    Text command = JoinArgs(2);
    std::replace(command.buffer().begin(), command.buffer().end(), '\'', '"');
    std::replace(command.buffer().begin(), command.buffer().end(), '|', '\n');
    Syscall(uiTrap_t::SetBinding, static_cast<int32_t>(ReadNumber(Arg(1))), command.c_str());
}

/// Prints a variable's text and its number as the module reads them.
void Peek() {
    Text value;
    Syscall(uiTrap_t::CvarString, Arg(1).c_str(), value.buffer().data(), sizeof(value));
    const float number = std::bit_cast<float>(Syscall(uiTrap_t::CvarFloat, Arg(1).c_str()));
    Print("peeked [", value, "] ", static_cast<int>(number), "\n");
}

/// Binds each key from the first code given to the last to a long command, so that the configuration grows.
void Flood() {
    Text command("echo ");
    while (command.length() < 950) command += "F";
    const auto last = static_cast<int32_t>(ReadNumber(Arg(2)));
    for (auto key = static_cast<int32_t>(ReadNumber(Arg(1))); key <= last; ++key) {
        Syscall(uiTrap_t::SetBinding, key, command.c_str());
    }
}

void Write() { WriteNamedFile<uiTrap_t>(Arg(1), Join(JoinArgs(2), "\n")); }
void Read() { ReadNamedFile<uiTrap_t>(Arg(1)); }

void SetVariable() { Syscall(uiTrap_t::SetCvar, Arg(1).c_str(), JoinArgs(2).c_str()); }

/// Name, flags, default.
void CreateVariable() {
    Syscall(uiTrap_t::CreateCvar, Arg(1).c_str(), JoinArgs(3).c_str(), static_cast<int32_t>(ReadNumber(Arg(2).view())));
}

constexpr Command COMMANDS[]{
    {"queue", Queue}, {"bindf1", BindF1},       {"bindkey", BindKey},
    {"flood", Flood}, {"peek", Peek},           {"write", Write},
    {"read", Read},   {"setcvar", SetVariable}, {"createcvar", CreateVariable},
};

}  // namespace

intptr_t ModuleMain(int32_t call, int32_t, int32_t, int32_t) {
    if (call == UIVM_API_VERSION) return UI_API_VERSION;
    if (call != UIVM_CONSOLE_COMMAND) return 0;
    const Text name = Arg(0);
    const auto command = std::find_if(std::begin(COMMANDS), std::end(COMMANDS),
                                      [&](const Command& entry) { return name == entry.name; });
    if (command == std::end(COMMANDS)) return 0;
    command->run();
    return 1;
}
