// The process entry of the headless build.

#include <span>
#include <string>

#include "base/text.h"
#include "platform/host.h"
#include "platform/posix/terminal.h"

namespace {

/// The single line that Windows would have passed for the same arguments.
std::string JoinArguments(std::span<char*> arguments) {
    std::string line;
    for (const std::string argument : arguments) {
        line += argument.empty() || Contains(argument, ' ') ? '"' + argument + "\" " : argument + ' ';
    }
    return line;
}

}  // namespace

int main(int count, char** arguments) {
    Sys_AttachTerminal();
    PROGRAM.readCommandLine(JoinArguments(std::span(arguments, count).subspan(1)));
    PROGRAM.start();
    while (true) PROGRAM.runPass();
}
