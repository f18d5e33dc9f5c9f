/*
 * Answers questions about files and directories through POSIX calls, most of them by way of one
 * `stat` helper. That helper follows symbolic links, so a link to a directory counts as a
 * directory throughout. Failures come back as null, false, an empty optional or an empty list.
 */
#include "platform/files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "platform/directory_identity.h"
#include "platform/posix/system_path.h"

namespace {

std::optional<struct stat> Examine(std::string_view path) {
    struct stat status {};
    return stat(SystemPath(path).c_str(), &status) == 0 ? std::optional(status) : std::nullopt;
}

bool IsDirectory(std::string_view path) {
    const auto status = Examine(path);
    return status && S_ISDIR(status->st_mode);
}

}  // namespace

std::FILE* Sys_FileOpen(std::string_view path, const char* mode) {
    // `fopen` can open a directory for reading on Linux, so directories are turned away first.
    if (!IsOpenableName(path) || IsDirectory(path)) return nullptr;
    return std::fopen(SystemPath(path).c_str(), mode);
}

std::optional<FileStatus> Sys_StatFile(std::string_view path) {
    const auto status = Examine(path);
    if (!status) return std::nullopt;
    return FileStatus{status->st_size, status->st_mtime, status->st_ctime};
}

bool Sys_ClearReadOnly(std::string_view path) {
    const auto status = Examine(path);
    return status && !(status->st_mode & S_IWUSR) && chmod(SystemPath(path).c_str(), status->st_mode | S_IWUSR) == 0;
}

ExaminedPath Sys_ExaminePath(std::string_view path) {
    using enum ExaminedPath::Kind;
    const auto status = Examine(path);
    // `errno` is still the one from `stat`, so no other system call may come in between. Only
    // `Missing` lets the shared rules go on to the parent directory; `Other` ends their search.
    if (!status) return {errno == ENOENT ? Missing : Other, {}};
    if (!S_ISDIR(status->st_mode)) return {Other, {}};
    return {Directory, {static_cast<uint64_t>(status->st_dev), static_cast<uint64_t>(status->st_ino)}};
}

bool Sys_IsSameEntryName(std::string_view a, std::string_view b) { return a == b; }

bool Sys_MakeDirectory(std::string_view path) {
    // `mkdir` also fails when the name is taken, which is a success if a directory has it and a
    // failure if a file does.
    return mkdir(SystemPath(path).c_str(), S_IRWXU | S_IRWXG | S_IRWXO) == 0 || IsDirectory(path);
}

std::string_view Sys_ExecutableDir() {
    // Found once and kept for the whole run, so the returned view stays valid.
    static const std::string directory = [] {
        std::error_code error;
        const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
        return (error ? std::filesystem::current_path(error) : program.parent_path()).string();
    }();
    return directory;
}

std::vector<DirectoryEntry> Sys_ReadDirectory(std::string_view directory) {
    const std::string path = SystemPath(directory);
    const std::unique_ptr<DIR, int (*)(DIR*)> stream(opendir(path.c_str()), closedir);
    std::vector<DirectoryEntry> entries;
    // A directory that cannot be opened skips the loop and gives an empty list.
    while (const dirent* entry = stream ? readdir(stream.get()) : nullptr) {
        // Some filesystems do not report a kind, and a link's own kind does not tell where it
        // leads; both need a `stat`.
        const bool kindIsUnsure = entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK;
        entries.push_back(
            {entry->d_name, kindIsUnsure ? IsDirectory(path + '/' + entry->d_name) : entry->d_type == DT_DIR});
    }
    // Windows lists by name, and some listings show the order.
    std::ranges::sort(entries, {}, &DirectoryEntry::name);
    return entries;
}
