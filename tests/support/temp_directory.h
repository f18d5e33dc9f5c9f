// A folder that lasts as long as a test.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    /// The system path of the folder, or of something below it.
    std::string path(std::string_view relative = "") const;

    /// Writes a file, with the folders that lead to it.
    void write(std::string_view relative, std::string_view contents) const;

    /// None when there is no such file.
    std::optional<std::string> read(std::string_view relative) const;

private:
    std::filesystem::path root_;
};
