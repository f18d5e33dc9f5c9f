/*
 * Starts a program that reads its standard input from a stream the engine writes. The spawned
 * process sends its messages to a log file, and a map keeps its id under the stream until closing,
 * which waits for it to end.
 */
#include "platform/pipe.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <map>
#include <optional>

#include "platform/posix/system_path.h"

namespace {

std::map<std::FILE*, pid_t> programs;

std::optional<pid_t> Spawn(const PipeCommand& command, int input) {
    std::vector<std::string> words = command.words;
    words.push_back(SystemPath(command.outputPath));
    // One element more than the words: it stays null and ends the argument list.
    std::vector<char*> arguments(words.size() + 1);
    std::ranges::transform(words, arguments.begin(), [](std::string& word) { return word.data(); });

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, SystemPath(command.logPath).c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0666);
    // Comes after the log is opened, so that both outputs share that one file.
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    pid_t program = 0;
    const int error = posix_spawnp(&program, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? std::optional(program) : std::nullopt;
}

}  // namespace

std::FILE* Sys_OpenPipe(const PipeCommand& command) {
    std::signal(SIGPIPE, SIG_IGN);  // A program that ends early must fail our writes, not end us too.
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0) return nullptr;
    const auto program = Spawn(command, ends[0]);
    // With this copy open, writes would not fail after the program ends.
    close(ends[0]);
    std::FILE* const pipe = program ? fdopen(ends[1], "w") : nullptr;
    if (pipe) {
        programs[pipe] = *program;
    } else {
        close(ends[1]);
    }
    return pipe;
}

void Sys_ClosePipe(std::FILE* pipe) {
    const pid_t program = programs.extract(pipe).mapped();
    // Closing first gives the program its end of input; waiting before that could block forever.
    std::fclose(pipe);
    waitpid(program, nullptr, 0);
}
