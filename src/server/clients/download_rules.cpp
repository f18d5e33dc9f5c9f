/*
 * Decides whether the file named in a client's slot may be downloaded, and opens it if so. The
 * name passes through a chain of tests, and the first that fails logs a line and returns the text
 * for the player. An empty optional means success throughout, so a caller that finds a value has
 * found a failure. The slot changes only once the file is open.
 */
#include "server/clients/download_rules.h"

#include "base/text.h"
#include "core/print.h"
#include "filesystem/file.h"
#include "filesystem/locations.h"
#include "filesystem/names.h"
#include "server/clients/slots.h"
#include "server/variables.h"

namespace {

/// Bits of `sv_allowDownload`.
constexpr int32_t DOWNLOADS_ENABLED = 1;
constexpr int32_t DOWNLOADS_NOT_OVER_CHANNEL = 4;

bool AreDownloadsEnabled() {
    // The first bit must be set and the other clear: 1 and 3 pass, while 0, 4 and 5 refuse.
    return (svVars.allowDownload->integer & (DOWNLOADS_ENABLED | DOWNLOADS_NOT_OVER_CHANNEL)) == DOWNLOADS_ENABLED;
}

/// This is all that keeps a client from the server's other files.
bool IsReferencedArchive(std::string_view path) {
    if (!EqualsNoCase(Com_PathExt(path), "pk3")) return false;
    // Each pass cuts one name off the front of this view, not off the variable, and empty names
    // from doubled spaces are skipped. Names are compared without the extension, so "maps/one.pk3"
    // matches the entry "maps/one".
    for (std::string_view names = svVars.referencedPakNames->string; !names.empty();) {
        const std::string_view name = TakeUntil(names, ' ');
        if (!name.empty() && FS_ComparePathNames(name, Com_PathStripExt(path)) == 0) return true;
    }
    return false;
}

template <typename... Args>
DownloadRefusal Refusal(FormatString<Args...> format, const Args&... args) {
    return Formatted<sizeof(DownloadRefusal)>(format, args...);
}

DownloadRefusal DisabledRefusal(std::string_view path) {
    return Refusal("Could not download \"%s\" because autodownloading is disabled on the server.\n\n%s", path,
                   svVars.pure->enabled()
                       ? "You will need to get this file elsewhere before you can connect to this pure server.\n"
                       : "The server you are connecting to is not a pure server, set autodownload to No in your "
                         "settings and you might be able to join the game anyway.\n");
}

// The order decides which reason the player sees: a numbered pak is refused as such even when
// downloads are disabled.
std::optional<DownloadRefusal> CheckRequest(int32_t number, std::string_view path) {
    if (!IsReferencedArchive(path)) {
        Com_Print("clientDownload: %d : \"%s\" is not referenced and cannot be downloaded.\n", number, path);
        return Refusal("File \"%s\" is not referenced and cannot be downloaded.", path);
    }
    const bool isExpansion = FS_IsNumberedPak(Com_PathStripExt(path), EXPANSION_GAME, EXPANSION_GAME_PAKS);
    if (isExpansion || FS_IsNumberedPak(Com_PathStripExt(path), BASE_GAME, BASE_GAME_PAKS)) {
        Com_Print("clientDownload: %d : \"%s\" cannot download wq pk3 files\n", number, path);
        if (!isExpansion) return Refusal("Cannot autodownload wq pk3 file \"%s\"", path);
        return Refusal(
            "Cannot autodownload Kelvarra file \"%s\"\nThe Kelvarra mission pack can be found in your local game "
            "store.",
            path);
    }
    if (!AreDownloadsEnabled()) {
        Com_Print("clientDownload: %d : \"%s\" download disabled\n", number, path);
        return DisabledRefusal(path);
    }
    return std::nullopt;
}

}  // namespace

std::optional<DownloadRefusal> SV_OpenDownload(svClient_t& client) {
    const int32_t number = SV_ClientNumber(client);
    const std::string_view path = client.downloadName;
    if (auto refusal = CheckRequest(number, path)) return refusal;

    // Reached only after every rule has passed, so a refused name never touches the file system
    // here.
    const OpenedFile file = FS_SV_FOpenFileRead(path);
    if (!file) {
        Com_Print("clientDownload: %d : \"%s\" file not found on server\n", number, path);
        return Refusal("File \"%s\" not found on server for autodownloading.\n", path);
    }
    Com_Print("clientDownload: %d : beginning \"%s\"\n", number, path);
    // The slot holds the open handle from here on. A refusal leaves both fields as they were.
    client.downloadFile = file.handle;
    client.downloadSize = file.length;
    return std::nullopt;
}
