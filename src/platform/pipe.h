// Feeding another program. No shell is involved, so no character of any argument has a meaning of its own.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct PipeCommand {
    std::vector<std::string> words;  // The program, which is looked for on the path, and its options.
    std::string outputPath;          // Its last argument.
    std::string logPath;             // Receives what it prints.
};

/// Starts the program and returns its binary standard input, or null.
std::FILE* Sys_OpenPipe(const PipeCommand& command);

/// Waits for the program to end.
void Sys_ClosePipe(std::FILE* pipe);
