// Where the lexer's texts come from.
#include <array>

#include "base/path.h"
#include "base/scope_guard.h"
#include "botlib/host.h"
#include "botlib/script/lexer.h"

namespace {

// One folder for all loading. An open source keeps its own copy, so changing this does not move
// its includes.
GamePath baseFolder;

/// The length that an archive claims for a file is not worth reserving until the bytes have come.
std::string ReadAll(fsHandle_t handle, int64_t length) {
    std::string contents;
    std::array<uint8_t, 16384> chunk;
    while (std::ssize(contents) < length) {
        const int64_t wanted = std::min<int64_t>(std::ssize(chunk), length - std::ssize(contents));
        const int count = botHost.fileRead(std::span(chunk).first(wanted), handle);
        // A read that fails or gives nothing ends the loop, and what has come so far is returned.
        if (count <= 0) break;
        contents += AsText(std::span(chunk).first(count));
    }
    return contents;
}

}  // namespace

void Lex_SetBaseFolder(std::string_view path) { baseFolder = path; }

std::string_view Lex_BaseFolder() { return baseFolder; }

std::optional<scriptText_t> Lex_LoadScriptFile(std::string_view name, std::string_view folder) {
    const GamePath path = folder.empty() ? GamePath(name) : Formatted<MAX_ZXPATH>("%s/%s", folder, name);
    fsHandle_t handle = 0;
    const int64_t length = botHost.fileOpen(path, handle, FSOM_READ);
    // The handle, not the length, tells whether the file opened. The guard comes after this test,
    // so it closes only a real handle.
    if (handle == 0) return std::nullopt;
    const ScopeGuard closeFile([handle] { botHost.fileClose(handle); });
    return Lex_LoadScriptMemory(ReadAll(handle, length), name);
}

scriptText_t Lex_LoadScriptMemory(std::string_view text, std::string_view name) {
    // The text is cut at its first NUL because the lexer takes a NUL for the end.
    return {std::string(name.substr(0, MAX_TOKEN - 1)), std::string(TerminatedText(text))};
}
