/*
 * Examines, opens and lists files and directories through the system's ANSI calls and the C
 * runtime. When one of those calls fails, the caller gets a null, an empty optional, false, a kind
 * or an empty list. The functions do not depend on each other, and the one thing kept between
 * calls is the executable's directory.
 */
#include "platform/files.h"

#include <sys/stat.h>
#include <windows.h>

#include <array>
#include <string>

#include "platform/directory_identity.h"

namespace {

// The first conversion only measures and the second fills the buffer. The length is passed
// explicitly, so no terminator is counted, and empty text gives an empty string.
std::wstring Widened(std::string_view text) {
    const int size = static_cast<int>(text.size());
    std::wstring wide(MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

}  // namespace

std::FILE* Sys_FileOpen(std::string_view path, const char* mode) {
    return IsOpenableName(path) ? std::fopen(std::string(path).c_str(), mode) : nullptr;
}

std::optional<FileStatus> Sys_StatFile(std::string_view path) {
    struct _stat64 status {};
    if (_stat64(std::string(path).c_str(), &status) != 0) return std::nullopt;
    return FileStatus{status.st_size, status.st_mtime, status.st_ctime};
}

// True only when the attribute was set and is now cleared, so a missing file and one that was
// already writable both give false.
bool Sys_ClearReadOnly(std::string_view path) {
    const std::string name(path);
    const DWORD attributes = GetFileAttributesA(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
           SetFileAttributesA(name.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
}

ExaminedPath Sys_ExaminePath(std::string_view path) {
    using enum ExaminedPath::Kind;
    // Asking for no access still gives the attributes; only this flag opens a directory.
    const HANDLE file =
        CreateFileA(std::string(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Only these two errors show that nothing is there. Any other, such as a denied access,
        // gives Other, so that an existing entry is not taken for a missing one.
        return {error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Missing : Other, {}};
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    if (!known || !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return {Other, {}};
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined. High 1 and low 2
    // give 0x100000002.
    const uint64_t index = uint64_t{information.nFileIndexHigh} << 32 | information.nFileIndexLow;
    return {Directory, {information.dwVolumeSerialNumber, index}};
}

bool Sys_IsSameEntryName(std::string_view a, std::string_view b) {
    // As the file system compares names, which ignores case by the same table.
    const std::wstring first = Widened(a);
    const std::wstring second = Widened(b);
    return CompareStringOrdinal(first.data(), static_cast<int>(first.size()), second.data(),
                                static_cast<int>(second.size()), TRUE) == CSTR_EQUAL;
}

bool Sys_MakeDirectory(std::string_view path) {
    const std::string name(path);
    if (CreateDirectoryA(name.c_str(), nullptr)) return true;
    // Creation also fails when the directory is already there, which counts as success; a plain
    // file of that name does not.
    const DWORD attributes = GetFileAttributesA(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string_view Sys_ExecutableDir() {
    static const std::string directory = [] {
        // Zeroed and one longer than the size passed below, so the text ends in a null even if the
        // path is cut short.
        std::array<char, MAX_PATH + 1> path{};
        GetModuleFileNameA(nullptr, path.data(), MAX_PATH);
        // "C:\game\server.exe" gives "C:\game". A path with no separator falls back to the current
        // directory.
        const std::size_t separator = std::string_view(path.data()).find_last_of("\\/");
        if (separator != std::string_view::npos) return std::string(path.data(), separator);
        GetCurrentDirectoryA(MAX_PATH, path.data());
        return std::string(path.data());
    }();
    return directory;
}

std::vector<DirectoryEntry> Sys_ReadDirectory(std::string_view directory) {
    std::vector<DirectoryEntry> entries;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((std::string(directory) + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
        // The entries go in as the system lists them, so "." and ".." can be among them.
        entries.push_back({found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return entries;
}
