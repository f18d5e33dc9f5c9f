/*
 * Plugs the filesystem into the core by storing functions in `coreFiles` and `completionHooks`,
 * through which the core then opens, reads and writes. Where a signature already fits, the
 * filesystem's own function is stored directly; the small adapters here reorder arguments or
 * convert results.
 */
#include "filesystem/core_services.h"

#include "core/completion.h"
#include "core/file_services.h"
#include "filesystem/file.h"
#include "filesystem/lifecycle.h"
#include "filesystem/listing.h"
#include "filesystem/locations.h"
#include "filesystem/names.h"
#include "filesystem/pure.h"
#include "filesystem/whole_file.h"
#include "platform/files.h"

namespace {

CoreFile Open(std::string_view name, CoreFileMode mode) {
    if (mode == CoreFileMode::Write) return {FS_FOpenFileWrite(name)};
    if (mode == CoreFileMode::Append) return {FS_FOpenFileAppend(name)};
    // A reader of its own keeps the handle readable while other files of the same archive are
    // opened.
    const OpenedFile file = FS_FOpenFileRead(name, true);
    return file ? CoreFile{file.handle, file.length} : CoreFile{};
}

// Looks on the disk only and opens nothing, so a file that exists solely in an archive counts as
// absent.
bool IsPresent(std::string_view name) {
    return !FS_HasTraversal(name) && Sys_StatFile(FS_MakeOSPath(FS_HomeOrBasePath(), "", name)).has_value();
}

std::optional<CoreScript> ReadScript(std::string_view name) {
    // Must live until the return, so that finding and reading the script both happen under the
    // suspension.
    const PureSuspension anyArchive;
    const ScriptFile script = FS_ReadScript(name);
    if (!script.text) return std::nullopt;
    // The text is copied because `script` ends with this function.
    return CoreScript{std::string(script.text.text()), script.source};
}

}  // namespace

void FS_ConnectToCore() {
    coreFiles.isReady = FS_IsReady;
    coreFiles.open = Open;
    coreFiles.read = [](int handle, MutableBytes buffer) { return FS_Read(buffer, handle); };
    coreFiles.write = [](int handle, Bytes data) { return FS_Write(data, handle); };
    coreFiles.makeUnbuffered = FS_SetUnbuffered;
    coreFiles.close = FS_CloseHandle;
    coreFiles.isPresent = IsPresent;
    coreFiles.readScript = ReadScript;
    completionHooks.forEachFileName = FS_CompleteFileNames;
}
