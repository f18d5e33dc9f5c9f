// Opening, reading, writing and closing files. Reads go through the search path, writes to the home path.
// Functions with "SV" take a path below the root itself, which so begins with a game directory.
// A name that could leave its directory is never found or created; writing one that names code is a fatal error.
#pragma once

#include <string_view>
#include <utility>

#include "api/files.h"
#include "base/format.h"
#include "filesystem/names.h"
#include "platform/pipe.h"

/// Opens the first file of that name in the search path. Handles into one archive share its reader, so that each open
/// ends the reading of the last: ask for `ownReader` when other files are opened while this one is in use.
OpenedFile FS_FOpenFileRead(std::string_view name, bool ownReader);

/// The length of the file that `FS_FOpenFileRead` would open, or -1. It does not count as a reference to an archive.
/// `inArchive` receives whether the file lies in one.
int32_t FS_FileLength(std::string_view name, bool* inArchive = nullptr);

/// The number of the archive that the last opened file came from; -1 when it was not in one.
inline int32_t fsLastPakIndex = -1;

/// Looks only in the home path's current game directory.
OpenedFile FS_Home_FOpenFileRead(std::string_view name);
bool FS_HomeGameFileExists(std::string_view name);

/// Looks below the home path, the base path and `fs_steampath`.
OpenedFile FS_SV_FOpenFileRead(std::string_view path);

/// Looks below the home path and the base path.
bool FS_SV_HasFile(std::string_view path);

/// Each makes the missing directories, and gives 0 on failure. Only the last may write an archive.
fsHandle_t FS_FOpenFileWrite(std::string_view name);
fsHandle_t FS_FOpenFileAppend(std::string_view name);
fsHandle_t FS_SV_FOpenFileWrite(std::string_view path);

/// Whether `FS_FOpenFileWrite` and `FS_FOpenFileAppend` would create the file, rather than end the program or give 0:
/// not for a name of code or of an archive, counting what the system would trim off or take as a stream of a file,
/// nor for one that could leave its directory. Commands and modules, whose names come from outside, ask this first.
/// `refused` receives the forbidden extension when that is why, and is empty otherwise.
bool FS_GameFileWritable(std::string_view name, RefusedExtension* refused = nullptr);

/// The same, which prints the refusal in the name of `caller`, without the path that the file would have had.
bool FS_CheckGameFileWritable(std::string_view caller, std::string_view name);

/// Opens by mode for a module or the bot library; a handle for reading has its own reader. What a restricted source
/// may not read or write is not opened. An unknown mode is a fatal error.
OpenedFile FSH_FOpenFile(std::string_view name, fsOpenMode_t mode);

/// Starts `command` with the handle as its standard input, or gives 0. `name` is the file that it will write.
fsHandle_t FS_PipeOpenWrite(const PipeCommand& command, std::string_view name);

/// Waits for the program to end.
void FS_PipeClose(fsHandle_t handle);

/// The number of bytes read: 0 at the end or for a bad handle, negative when an archive is damaged.
int32_t FS_Read(MutableBytes buffer, fsHandle_t handle);

/// The length of `data`, or 0 on failure. A handle that is not open or reads an archive is a drop error.
int32_t FS_Write(Bytes data, fsHandle_t handle);

template <typename... Args>
void FS_WriteFormatted(fsHandle_t handle, FormatString<Args...> format, const Args&... args) {
    FS_Write(AsBytes(Formatted<8192>(format, args...)), handle);
}

/// Returns `offset` inside an archive, where going back means reading again from the start; otherwise 0, or -1.
int32_t FS_Seek(fsHandle_t handle, int32_t offset, fsSeekOrigin_t origin);
int32_t FS_TellHandle(fsHandle_t handle);

/// Each is for files outside archives.
void FS_FlushHandle(fsHandle_t handle);
void FS_SetUnbuffered(fsHandle_t handle);
int32_t FS_HandleFileSize(fsHandle_t handle);

/// Ignores 0.
void FS_CloseHandle(fsHandle_t handle);

/// Closes a handle at the end of the scope.
class [[nodiscard]] ScopedFile {
public:
    explicit ScopedFile(fsHandle_t handle) : file_{handle, handle ? 0 : -1} {}
    explicit ScopedFile(OpenedFile file) : file_(file) {}
    ScopedFile(const ScopedFile&) = delete;
    ScopedFile& operator=(const ScopedFile&) = delete;
    ~ScopedFile();

    explicit operator bool() const { return file_.handle != 0; }
    fsHandle_t handle() const { return file_.handle; }
    int32_t length() const { return file_.length; }

    /// Leaves the closing to the caller.
    fsHandle_t release() { return std::exchange(file_, {}).handle; }

private:
    OpenedFile file_;
};
