// The list of installed modifications, for a menu to choose from.
#include <algorithm>
#include <array>

#include "base/text.h"
#include "filesystem/file.h"
#include "filesystem/listing.h"
#include "filesystem/locations.h"
#include "filesystem/names.h"
#include "filesystem/search/search_path.h"
#include "filesystem/variables.h"
#include "platform/files.h"

namespace {

using Description = FixedString<MAX_OSPATH>;

// The order decides whose spelling of a directory is listed. The variables must be registered,
// which `FS_BuildModList` ensures by requiring a ready filesystem first.
std::array<std::string_view, 3> Roots() {
    return {fsVars.basePath->string, fsVars.homePath->string, fsVars.steamPath->string};
}

/// The directories below all roots, once each, without the base game's.
FileList Candidates() {
    FileList names;
    for (const std::string_view root : Roots()) {
        if (root.empty()) continue;
        for (const std::string& name : Sys_ScanDirectory(root, "", "", true)) {
            const auto isSame = [&](std::string_view other) { return EqualsNoCase(name, other); };
            // Case is ignored, so "MyMod" in one root and "mymod" in the next give one entry,
            // spelled as in the first.
            if (FS_BadFolderName(name) || isSame(FS_BaseGameName()) || std::ranges::any_of(names, isSame)) continue;
            names.push_back(name);
        }
    }
    return names;
}

// One ".pk3" file or one ".pk3dir" directory is enough; the last argument of the scan tells the
// two apart.
bool HoldsArchives(std::string_view name) {
    for (const std::string_view root : Roots()) {
        if (root.empty()) break;
        const OSPath osPath = FS_MakeOSPath(root, name);
        if (!Sys_ScanDirectory(osPath, ".pk3", "", false).empty()) return true;
        if (!Sys_ScanDirectory(osPath, ".pk3dir", "", true).empty()) return true;
    }
    return false;
}

Description Describe(std::string_view name) {
    Description text;
    const ScopedFile file(FS_SV_FOpenFileRead(Formatted<sizeof(OSPath)>("%s%cdescription.txt", name, '\\')));
    // Reads no more than the capacity, which leaves the terminator's place alone; a longer
    // description is cut.
    FS_Read(BytesOfArray(text.buffer().first(text.capacity())), file.handle());
    // A missing or empty description is replaced by the directory's name.
    return text.empty() ? Description(name) : text;
}

}  // namespace

int FS_BuildModList(std::span<char> buffer) {
    FS_RequireReady();
    if (buffer.empty()) return 0;
    buffer[0] = '\0';
    int count = 0;
    for (const std::string& name : Candidates()) {
        if (!HoldsArchives(name)) continue;
        const Description description = Describe(name);
        // Name and description go in together or not at all. "mymod" and "My Mod" need a buffer of
        // more than 5 + 6 + 4 = 15 bytes and use 13 of them, terminators included.
        if (name.size() + description.length() + 4 >= buffer.size()) break;
        buffer = Zx_strcpyEnd(buffer, name).subspan(1);
        buffer = Zx_strcpyEnd(buffer, description).subspan(1);
        ++count;
    }
    return count;
}
