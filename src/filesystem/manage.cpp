/*
 * Turns names into system paths, holds them against the write rules and only then touches the
 * disk. A forbidden extension ends in a fatal error, while a path that isn't plain is quietly left
 * alone. `Move` falls back on `FS_Copyfiles` and a removal when the system can't rename.
 */
#include "filesystem/manage.h"

#include <new>

#include "base/text.h"
#include "core/error.h"
#include "filesystem/archive/cache.h"
#include "filesystem/handles/write_rules.h"
#include "filesystem/locations.h"
#include "filesystem/names.h"
#include "filesystem/search/search_path.h"
#include "filesystem/variables.h"

namespace {

OSPath InGameDir(std::string_view name) {
    FS_RequireReady();
    // An empty name stays an empty path, which `FS_IsPlainPath` refuses; joined, it would name the
    // game directory itself.
    return name.empty() ? OSPath() : FS_MakeOSPath(FS_HomeOrBasePath(), fsGameDir, name);
}

OSPath InHome(std::string_view path) {
    FS_RequireReady();
    // The path takes the place of the game directory, where an empty one would mean the current
    // game.
    return path.empty() ? OSPath() : FS_MakeOSPath(FS_HomeOrBasePath(), path);
}

void Move(std::string_view operation, std::string_view from, std::string_view to) {
    FS_DebugPrint("%s: %s --> %s\n", operation, from, to);
    FS_RequireChangeable("FS_Remove", from, Archives::Allowed);
    FS_RequireChangeable("FS_Remove", to, Archives::Allowed);
    if (!FS_IsPlainPath(from) || !FS_IsPlainPath(to) || Sys_RenameFile(from, to)) return;

    // Copying a file onto itself would empty it on opening the target, and the removal would then
    // delete it.
    const bool isSameFile = FS_ComparePathNames(from, to) == 0;
    // The source goes only after a complete copy, so a refused or failed one loses nothing.
    if (!isSameFile && FS_Copyfiles(from, to)) Sys_RemoveFile(from);
}

void Remove(std::string_view operation, std::string_view osPath, Archives archives) {
    FS_RequireChangeable(operation, osPath, archives);
    if (!FS_IsPlainPath(osPath)) return;
    // Comes before the removal, so that the cache doesn't keep an archive whose file is gone.
    FS_ForgetPak(osPath);
    Sys_RemoveFile(osPath);
}

}  // namespace

void FS_Rename(std::string_view from, std::string_view to) { Move("FS_Rename", InGameDir(from), InGameDir(to)); }

void FS_SV_Rename(std::string_view from, std::string_view to) { Move("FS_SV_Rename", InHome(from), InHome(to)); }

void FS_Remove(std::string_view osPath) { Remove("FS_Remove", osPath, Archives::Allowed); }

void FS_HomeRemove(std::string_view name) { Remove("FS_HomeRemove", InGameDir(name), Archives::Refused); }

bool FS_MakeWritable(std::string_view name) {
    const OSPath osPath = InGameDir(name);
    return FS_IsPlainPath(osPath) && Sys_ClearReadOnly(osPath);
}

bool FS_Copyfiles(std::string_view fromOSPath, std::string_view toOSPath) {
    FS_RequireChangeable("FS_Copyfiles", fromOSPath, Archives::Allowed);
    FS_RequireChangeable("FS_Copyfiles", toOSPath, Archives::Allowed);
    Com_Print("copy %s to %s\n", fromOSPath, toOSPath);
    if (Contains(fromOSPath, "journal.dat") || Contains(fromOSPath, "journaldata.dat")) {
        Com_Print("Ignoring journal files\n");
        return false;
    }

    const StreamPtr source = FS_IsPlainPath(fromOSPath) ? OpenStream(fromOSPath, "rb") : nullptr;
    const int64_t size = source ? StreamSize(source.get()) : -1;
    if (size < 0) return false;
    // A failed allocation gives null here instead of an exception, so that the engine's own error
    // is raised.
    const std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size]);
    if (!block) Com_RaiseError(ERR_FATAL, "Memory alloc error in FS_Copyfiles()\n");
    const MutableBytes contents(block.get(), size);
    // The whole source is read before the target is opened, so a short read leaves an existing
    // target untouched.
    if (!ReadExactly(source.get(), contents)) Com_RaiseError(ERR_FATAL, "Short read in FS_Copyfiles()\n");

    StreamPtr target = FS_CreateStream(toOSPath, "wb");
    if (!target) return false;
    // Closing flushes the last buffered bytes and can fail, so it counts as part of the write.
    // `release` keeps the stream from being closed twice.
    if (!WriteExactly(target.get(), contents) || std::fclose(target.release()) != 0) {
        Com_RaiseError(ERR_FATAL, "Short write in FS_Copyfiles()\n");
    }
    return true;
}
