/*
 * Creates a randomly named folder under the system's temporary directory, resolves the paths of
 * reads and writes against it, and deletes it with its contents on destruction.
 */
#include "support/temp_directory.h"

#include <fstream>
#include <sstream>

#include "core/random.h"

namespace fs = std::filesystem;

TempDirectory::TempDirectory() {
    uint32_t name = 0;
    do {
        Com_RandomBytes(MutableBytesOf(name));
        root_ = fs::temp_directory_path() / ("vexor-" + std::to_string(name));
    } while (!fs::create_directory(root_));
}

TempDirectory::~TempDirectory() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

std::string TempDirectory::path(std::string_view relative) const {
    // Joining an empty path would add a trailing separator.
    return (relative.empty() ? root_ : root_ / relative).string();
}

void TempDirectory::write(std::string_view relative, std::string_view contents) const {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << contents;
}

std::optional<std::string> TempDirectory::read(std::string_view relative) const {
    const std::ifstream file(root_ / relative, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}
