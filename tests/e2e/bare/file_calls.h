// What a hostile client module does with files, written once for either kind: its system calls share their names.
#pragma once

#include <algorithm>
#include <array>

#include "api/botlib_script.h"
#include "shared/engine.h"

/// The engine's modes of opening, and its handle of no file.
enum : int32_t { OPEN_TO_READ, OPEN_TO_WRITE };
constexpr int32_t NO_FILE = 0;

/// Writes the text to the file, and says whether it could.
template <typename Trap>
void WriteNamedFile(const Text& name, const Text& text) {
    int32_t handle = NO_FILE;
    Syscall(Trap::OpenFile, name.c_str(), &handle, OPEN_TO_WRITE);
    if (handle) {
        Syscall(Trap::WriteFile, text.c_str(), static_cast<int32_t>(text.length()), handle);
        Syscall(Trap::CloseFile, handle);
    }
    Print(handle ? "wrote " : "could not write ", name, "\n");
}

/// Prints the start of the file as a handle gives it, and as the script library splits it into words.
template <typename Trap>
void ReadNamedFile(const Text& name) {
    std::array<char, 256> start{};
    int32_t handle = NO_FILE;
    const int32_t length = Syscall(Trap::OpenFile, name.c_str(), &handle, OPEN_TO_READ);
    if (handle) {
        Syscall(Trap::ReadFile, start.data(), std::min<int32_t>(length, start.size() - 1), handle);
        Syscall(Trap::CloseFile, handle);
    }
    std::replace(start.begin(), start.end(), '\n', ' ');
    Print("read ", name, " [", start.data(), "]\n");

    Text words;
    if (const int32_t script = Syscall(Trap::Precomp_OpenHandle, name.c_str())) {
        precomp_token_t token{};
        while (words.length() < 200 && Syscall(Trap::Precomp_HandleToken, script, &token)) {
            words += Join(token.text.view(), " ");
        }
        Syscall(Trap::Precomp_CloseHandle, script);
    }
    Print("parsed ", name, " [", words, "]\n");
}
