/*
 * Creates, fills and discards the temporary file of a download, and reports progress through
 * variables. `ArchiveReceiver` holds back the first bytes until they can be judged, so data that
 * is no archive never creates a file.
 */
#include "client/download/archive_file.h"

#include "base/text.h"
#include "client/parse/message.h"
#include "client/state.h"
#include "core/cvar.h"
#include "filesystem/file.h"
#include "filesystem/locations.h"
#include "filesystem/manage.h"

bool Com_DL_NameIsSafe(std::string_view name) {
    // The colon is refused with the slashes because Windows gives it a meaning in paths.
    return std::ranges::all_of(name, IsPrintable) && !ContainsAnyOf(name, "/:\\");
}

OSPath CL_DownloadOSPath(std::string_view path) { return FS_MakeOSPath(FS_HomeOrBasePath(), path); }

fsHandle_t CL_CreateDownloadFile(std::string_view tempPath) {
    const fsHandle_t file = FS_SV_FOpenFileWrite(tempPath);
    if (file != 0) FS_SetUnbuffered(file);
    return file;
}

void CL_DiscardDownloadFile(fsHandle_t& file, std::string_view tempPath) {
    // Closed first, since Windows may refuse to remove an open file. The caller's handle becomes
    // 0, so a second call closes nothing.
    if (file != 0) FS_CloseHandle(std::exchange(file, 0));
    if (!tempPath.empty()) FS_Remove(CL_DownloadOSPath(tempPath));
}

// With pieces of 10 bytes, the first two are only held. The third supplies the 2 that are missing
// from 22; then the file is created, the 22 are written, and the other 8 follow.
ArchiveReceiver::Result ArchiveReceiver::take(Bytes data, fsHandle_t& file, std::string_view tempPath) {
    const auto write = [&](Bytes bytes) { return FS_Write(bytes, file) == std::ssize(bytes); };
    if (file == 0) {
        for (; !data.empty() && !start_.full(); data = data.subspan(1)) start_.push_back(data.front());
        if (!start_.full()) return Result::Taken;
        if (!CL_IsPakSignature(start_)) return Result::BadSignature;
        file = CL_CreateDownloadFile(tempPath);
        if (file == 0) return Result::CannotCreate;
        if (!write(start_)) return Result::CannotWrite;
    }
    return write(data) ? Result::Taken : Result::CannotWrite;
}

void CL_PublishDownloadStart(std::string_view name) {
    Cvar_ForceSet("cl_downloadName", name);
    Cvar_ForceSetInt("cl_downloadTime", cls.realtime);
    CL_PublishDownloadProgress(0, 0);
}

void CL_PublishDownloadProgress(int32_t size, int32_t count) {
    Cvar_ForceSetInt("cl_downloadSize", size);
    Cvar_ForceSetInt("cl_downloadCount", count);
}
