/*
 * Starts another program and gives the caller a FILE* that writes to its standard input, while its
 * output and errors go to a log file. Sys_OpenPipe makes the pipe, has Spawn start the program on
 * the read end, and keeps the process in `programs` under the FILE*. Sys_ClosePipe looks it up
 * there, so it takes only a pipe that Sys_OpenPipe returned and that is still open.
 */
#include "platform/pipe.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <array>
#include <map>

#include "base/scope_guard.h"

namespace {

std::map<std::FILE*, HANDLE> programs;

/// As the C runtime of the other program will take it apart: backslashes count double only before a quote.
std::string Quoted(const std::string& word) {
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : word) {
        // Doubles the backslashes just before the quote and adds one to escape it: a\"b, with one
        // backslash, becomes a\\\"b.
        if (c == '"') quoted.append(backslashes + 1, '\\');
        backslashes = c == '\\' ? backslashes + 1 : 0;
        quoted += c;
    }
    return quoted.append(backslashes, '\\') + '"';
}

/// The process, or null.
HANDLE Spawn(const PipeCommand& command, HANDLE input) {
    SECURITY_ATTRIBUTES inheritable{.nLength = sizeof(inheritable), .bInheritHandle = TRUE};
    const HANDLE log =
        CreateFileA(command.logPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS, 0, nullptr);
    if (log == INVALID_HANDLE_VALUE) return nullptr;
    const ScopeGuard closeLog([&] { CloseHandle(log); });
    // The pipe was made without inheritance, and only the read end gains it. A program that also
    // held the write end would never see its input end.
    SetHandleInformation(input, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);

    std::string line;
    for (const std::string& word : command.words) line += Quoted(word) + ' ';
    line += Quoted(command.outputPath);
    STARTUPINFOA start{
        .cb = sizeof(start), .dwFlags = STARTF_USESTDHANDLES, .hStdInput = input, .hStdOutput = log, .hStdError = log};
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &start,
                        &started))
        return nullptr;
    CloseHandle(started.hThread);
    return started.hProcess;
}

}  // namespace

std::FILE* Sys_OpenPipe(const PipeCommand& command) {
    constexpr unsigned BUFFER_SIZE = 65536;
    std::array<int, 2> ends{};
    if (_pipe(ends.data(), BUFFER_SIZE, _O_BINARY | _O_NOINHERIT) != 0) return nullptr;
    const HANDLE program = Spawn(command, reinterpret_cast<HANDLE>(_get_osfhandle(ends[0])));
    // The program has its own copy of the read end. With this one still open, writes after the
    // program's death would not fail, but block once the pipe is full.
    _close(ends[0]);
    std::FILE* const pipe = program ? _fdopen(ends[1], "wb") : nullptr;
    if (pipe) {
        programs[pipe] = program;
    } else {
        _close(ends[1]);
    }
    return pipe;
}

void Sys_ClosePipe(std::FILE* pipe) {
    const HANDLE program = programs.extract(pipe).mapped();
    // Closing flushes the last data and ends the program's input. Waiting first could last
    // forever, as the program may be waiting for more.
    std::fclose(pipe);
    WaitForSingleObject(program, INFINITE);
    CloseHandle(program);
}
