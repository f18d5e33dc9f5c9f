/*
 * Lends precompiler sources to modules as small integers, each the index of a slot in one fixed
 * table. A filled slot is the only record that a handle is open: opening fills the first free one,
 * closing empties it, and calls that take a handle look it up through `SourceOf`. Slot 0 is never
 * filled, so 0 can mean failure.
 */
#include "botlib/script/handles.h"

#include <array>

#include "base/text.h"
#include "botlib/host.h"
#include "botlib/script/precompiler.h"

namespace {

std::array<std::optional<precompSource_t>, MAX_SOURCE_HANDLES> sources;

precompSource_t* SourceOf(int handle) {
    return IsIndex(handle, MAX_SOURCE_HANDLES) && sources[handle] ? &*sources[handle] : nullptr;
}

}  // namespace

int Precomp_OpenHandle(std::string_view fileName) {
    for (int handle = 1; handle < MAX_SOURCE_HANDLES; ++handle) {
        if (sources[handle]) continue;
        // The folder is shared by all loading and `Precomp_LoadBotFile` leaves its own there, so
        // it is set again before each open.
        Precomp_SetBaseFolder("");
        sources[handle] = Precomp_LoadSourceFile(fileName);
        return sources[handle] ? handle : 0;
    }
    return 0;
}

bool Precomp_CloseHandle(int handle) {
    if (!SourceOf(handle)) return false;
    sources[handle].reset();
    return true;
}

bool Precomp_HandleToken(int handle, precomp_token_t& token) {
    precompSource_t* source = SourceOf(handle);
    if (!source) return false;
    const auto read = Precomp_ReadToken(*source);
    // Cleared only after the handle has proved open; with a bad handle the caller's token stays as
    // it was.
    token = {};
    if (!read) return false;

    token.type = read->type;
    token.subtype = read->subtype;
    token.intValue = static_cast<int32_t>(read->intValue);
    token.floatValue = read->floatValue;
    token.text = read->type == TOKEN_STRING ? Lex_StripDoubleQuotes(read->text) : read->text;
    return true;
}

bool Precomp_HandleFileLine(int handle, std::span<char> fileName, int32_t& line) {
    const precompSource_t* source = SourceOf(handle);
    if (!source) return false;
    // The name comes from the outermost script, the line from the innermost. An empty span skips
    // only the name.
    if (!fileName.empty()) Zx_strncpyz(fileName, GamePath(source->scripts.front().text.fileName).view());
    line = Precomp_TopScript(*source).line;
    return true;
}

void Precomp_CheckOpenHandles() {
    for (const auto& source : sources) {
        if (source)
            BotPrint(BOTPRINT_ERROR, "file %s still open in precompiler\n", Precomp_TopScript(*source).fileName);
    }
}
