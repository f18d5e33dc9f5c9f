// Opening files of the home path for writing, and pipes to programs that write them.
#include "core/error.h"
#include "core/print.h"
#include "filesystem/file.h"
#include "filesystem/guest_files.h"
#include "filesystem/handles/handle_table.h"
#include "filesystem/handles/write_rules.h"
#include "filesystem/locations.h"
#include "filesystem/search/search_path.h"
#include "filesystem/variables.h"

namespace {

/// Vets a path for `operation`, and returns it.
OSPath Vetted(std::string_view operation, const OSPath& osPath, Archives archives) {
    // Printed before the check, so that a path whose refusal ends the program still shows up in
    // the debug output.
    FS_DebugPrint("%s: %s\n", operation, osPath);
    FS_RequireChangeable(operation, osPath, archives);
    return osPath;
}

OSPath GameFilePath(std::string_view name) { return FS_MakeOSPath(FS_HomeOrBasePath(), fsGameDir, name); }

OSPath VettedGameFile(std::string_view operation, std::string_view name) {
    return Vetted(operation, GameFilePath(name), Archives::Refused);
}

fsHandle_t Create(std::string_view osPath, const char* mode, std::string_view name) {
    // Without a slot to be had, the file's old contents must stay.
    const fsHandle_t handle = FS_HandleForFile();
    StreamPtr stream = FS_CreateStream(osPath, mode);
    // When the stream cannot be made, the slot was never filled and so is still free.
    return stream ? FS_AdoptStream(handle, stream.release(), name) : 0;
}

OpenedFile ForWriting(fsHandle_t handle, bool flushEachWrite) {
    // Handle 0 has to be turned away first, or the flag would be set in slot 0, which belongs to
    // no file.
    if (!handle) return {};
    FS_Slot(handle).flushEachWrite = flushEachWrite;
    // The length is 0 for appending too, even when the file already has contents.
    return {handle, 0};
}

/// What a module or the bot library gets of a file that it opened to read.
OpenedFile ForReading(OpenedFile file, std::string_view name) {
    // The file is opened before it is judged, because only the open handle tells whether it came
    // from an archive, where scripts may be read.
    if (!file || !FS_RefusesScriptRead(name, FS_Slot(file.handle).inArchive())) return file;
    FS_CloseHandle(file.handle);
    return {};
}

}  // namespace

bool FS_GameFileWritable(std::string_view name, RefusedExtension* refused) {
    // Keeps an extension left from an earlier call from being taken for this call's reason.
    if (refused) refused->clear();
    // Asks `FS_IsGuestScript` and not `FS_RefusesScriptWrite`, so that this question prints
    // nothing.
    return !name.empty() && FS_IsChangeable(GameFilePath(name), Archives::Refused, refused) && !FS_IsGuestScript(name);
}

// Prints one message for each refusal. A forbidden extension is named first; a restricted source's
// script gets its message from `FS_RefusesScriptWrite`; whatever is left, such as an empty name,
// gets the general one.
bool FS_CheckGameFileWritable(std::string_view caller, std::string_view name) {
    RefusedExtension extension;
    if (FS_GameFileWritable(name, &extension)) return true;
    if (!extension.empty()) {
        Com_Print("%s: Invalid filename extension: '%s'.\n", caller, extension);
    } else if (!FS_RefusesScriptWrite(name)) {
        Com_Print("%s: Invalid filename '%s'.\n", caller, name);
    }
    return false;
}

fsHandle_t FS_FOpenFileWrite(std::string_view name) {
    FS_RequireReady();
    // Comes before the vetting, so that an empty name or a restricted source's script yields 0 and
    // not a fatal error.
    if (name.empty() || FS_RefusesScriptWrite(name)) return 0;
    return Create(VettedGameFile("FS_FOpenFileWrite", name), "wb", name);
}

fsHandle_t FS_FOpenFileAppend(std::string_view name) {
    FS_RequireReady();
    if (name.empty() || FS_RefusesScriptWrite(name)) return 0;
    // Takes the same steps as `FS_FOpenFileWrite`, but the mode keeps the old contents and writes
    // go to the end.
    return Create(VettedGameFile("FS_FOpenFileAppend", name), "ab", name);
}

fsHandle_t FS_SV_FOpenFileWrite(std::string_view path) {
    FS_RequireReady();
    if (path.empty() || FS_RefusesScriptWrite(path)) return 0;
    const OSPath osPath = Vetted("FS_SV_FOpenFileWrite", FS_MakeOSPath(FS_HomeOrBasePath(), path), Archives::Allowed);
    // Has to come before `Create`, which finds a slot that printing could otherwise take.
    Com_DevPrint("writing to: %s\n", osPath);
    return Create(osPath, "wb", path);
}

OpenedFile FSH_FOpenFile(std::string_view name, fsOpenMode_t mode) {
    if (name.empty()) return {};
    switch (mode) {
        case FSOM_READ: return ForReading(FS_FOpenFileRead(name, true), name);
        case FSOM_WRITE: return ForWriting(FS_FOpenFileWrite(name), false);
        case FSOM_APPEND:
        case FSOM_APPEND_FLUSH: return ForWriting(FS_FOpenFileAppend(name), mode == FSOM_APPEND_FLUSH);
    }
    // Reached only with a value outside the four modes, since each case returns.
    Com_RaiseError(ERR_FATAL, "FSH_FOpenFile: bad mode %i", mode);
}

fsHandle_t FS_PipeOpenWrite(const PipeCommand& command, std::string_view name) {
    FS_RequireReady();
    if (FS_RefusesScriptWrite(name)) return 0;
    const OSPath osPath = VettedGameFile("FS_PipeOpenWrite", name);
    const fsHandle_t handle = FS_HandleForFile();
    // The program writes the file itself, so `Create` is not used and the permission and the
    // directories are seen to here. The program starts last: whatever fails earlier leaves none
    // running.
    if (!FS_MayCreate(osPath)) return 0;
    FS_CreatePathDirs(osPath);
    std::FILE* pipe = Sys_OpenPipe(command);
    if (!pipe) return 0;
    // Tells `FS_FreeSlot` to close the stream as a pipe and not with `fclose`. It is set only once
    // the pipe exists, so a failed start leaves the slot as it was.
    FS_Slot(handle).isPipe = true;
    return FS_AdoptStream(handle, pipe, name);
}
