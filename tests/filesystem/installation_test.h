// A fixture with three roots, for tests that decide what is installed and when the filesystem starts.
#pragma once

#include "core/cvar.h"
#include "filesystem/core_services.h"
#include "filesystem/file.h"
#include "filesystem/fixtures/game_files.h"
#include "filesystem/lifecycle.h"
#include "filesystem/locations.h"
#include "filesystem/pure.h"
#include "filesystem/whole_file.h"
#include "support/core_test.h"

/// The roots are the folders "home", "base" and "steam" of `disk`; the base game is "main".
class InstallationTest : public CoreTest {
protected:
    InstallationTest() {
        filesystemHooks = {};
        FS_ConnectToCore();
        disk.write("base/main/default.cfg", "// The defaults.\n");
        disk.write("home/main/readme.txt", "");
        Cvar_ForceSet("fs_homepath", disk.path("home"));
        Cvar_ForceSet("fs_basepath", disk.path("base"));
        Cvar_ForceSet("fs_steampath", disk.path("steam"));
        Cvar_ForceSet("fs_basegame", "main");
    }
    ~InstallationTest() override { FS_Reset(); }

    void install(std::string_view path, std::string_view bytes) const {
        disk.write(path, bytes);
        MakeStampUnique(disk.path(path));
    }
    void installArchive(std::string_view path, const std::vector<ArchiveEntry>& entries) const {
        install(path, ZipArchive(entries));
    }

    /// Starts as a new process would, and returns what that printed.
    static std::string coldStart(int32_t feed = 0) {
        FS_Reset();
        TakeOutput();
        FS_Startup(feed);
        return TakeOutput();
    }

    /// The checksum of an archive, given as "game/name.pk3" below a root.
    std::string sumOf(std::string_view root, std::string_view path) const {
        return std::to_string(FS_PakFileChecksum(FS_MakeOSPath(disk.path(root), path)));
    }

    TempDirectory disk;
};

/// None when the file cannot be read.
inline std::optional<std::string> Contents(std::string_view name) {
    const FileBuffer file = FS_ReadFile(name);
    return file ? std::optional<std::string>(file.text()) : std::nullopt;
}

/// Empty when the read fails.
inline std::string ReadText(fsHandle_t handle, std::size_t count) {
    std::string text(count, '\0');
    text.resize(std::max(0, FS_Read(BytesOfArray(std::span(text)), handle)));
    return text;
}
