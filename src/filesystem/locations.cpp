/*
 * Picks the root and game directory from the filesystem variables, with a fallback for empty ones,
 * and joins them with a game path into a system path.
 */
#include "filesystem/locations.h"

#include <algorithm>

#include "filesystem/names.h"
#include "filesystem/variables.h"
#include "platform/files.h"

namespace {

// A variable that isn't registered counts as empty, so the fallbacks work before start-up too.
std::string_view TextOf(const cvar_t* variable) { return variable ? variable->string : ""; }

std::string_view FirstSet(const cvar_t* preferred, const cvar_t* fallback) {
    return TextOf(TextOf(preferred).empty() ? fallback : preferred);
}

}  // namespace

std::string_view FS_ActiveGameDir() { return FirstSet(fsVars.game, fsVars.baseGame); }

std::string_view FS_BaseGameName() { return TextOf(fsVars.baseGame); }

std::string_view FS_HomeOrBasePath() { return FirstSet(fsVars.homePath, fsVars.basePath); }

OSPath FS_MakeOSPath(std::string_view root, std::string_view gameDir, std::string_view gamePath) {
    FixedString<2 * MAX_OSPATH + 1> belowRoot;
    gamePath = gamePath.substr(0, OSPath::capacity());  // A module's can be so long that formatting it is fatal.
    const int length = Com_sprintf(belowRoot, "\\%s%s%s", gameDir.empty() ? fsGameDir.view() : gameDir,
                                   gamePath.empty() ? "" : "\\", gamePath);
    // The length is clamped in case the text was cut. The root isn't in this buffer, so its
    // separators stay as they are.
    std::ranges::replace(belowRoot.buffer().first(std::min<std::size_t>(length, belowRoot.capacity())), '/', '\\');

    OSPath path;
    Com_sprintf(path, "%s%s", root, belowRoot);
    return path;
}

void FS_CreatePathDirs(std::string_view osPath) {
    // Starting at 1 skips a leading separator. "a/b/c.cfg" makes "a", then "a/b"; the last part is
    // left to the caller.
    for (std::size_t i = 1; i < osPath.size(); ++i) {
        if (IsPathSeparator(osPath[i])) Sys_MakeDirectory(osPath.substr(0, i));
    }
}
