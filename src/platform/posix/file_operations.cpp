/*
 * Passes each request to its POSIX call after converting any path.
 */
#include "platform/file_operations.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/posix/system_path.h"

bool Sys_RenameFile(std::string_view from, std::string_view to) {
    return std::rename(SystemPath(from).c_str(), SystemPath(to).c_str()) == 0;
}

// `unlink` refuses directories, whereas `std::remove` would delete an empty one.
bool Sys_RemoveFile(std::string_view path) { return unlink(SystemPath(path).c_str()) == 0; }

bool Sys_SeekStream(std::FILE* stream, int64_t offset, int origin) { return fseeko(stream, offset, origin) == 0; }

int64_t Sys_TellStream(std::FILE* stream) { return ftello(stream); }

void Sys_RaiseStreamLimit(int count) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    // The soft limit never falls and stops at the hard one: with 1024 and 4096, asking for 2000
    // gives 2000, and 500 leaves 1024.
    limit.rlim_cur = std::clamp<rlim_t>(count, limit.rlim_cur, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
}
