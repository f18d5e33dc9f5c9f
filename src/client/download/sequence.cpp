/*
 * Works through the archives a server refers to and the client lacks, one transfer at a time, and
 * ends by loading the level or asking the server for a new gamestate. `CL_InitDownloads` fills
 * `clConn.downloadList`, and `CL_NextDownload` checks the archive that has just come, takes the
 * next pair of names and starts an HTTP or channel transfer. A finished transfer comes back
 * through `CL_FinishServerDownload`, which calls `CL_NextDownload` again until the list is used
 * up. The state between these calls lives in `clConn`, where an empty `downloadName` means that
 * there is no archive to check.
 */
#include "client/download/sequence.h"

#include "base/info_string.h"
#include "base/text.h"
#include "client/connection/connect.h"
#include "client/connection/connection.h"
#include "client/connection/reliable.h"
#include "client/download/archive_file.h"
#include "client/download/channel.h"
#include "client/download/http.h"
#include "client/download/map.h"
#include "client/download/permissions.h"
#include "client/level.h"
#include "client/modules/level_load.h"
#include "client/state.h"
#include "client/variables.h"
#include "core/cvar.h"
#include "filesystem/file.h"
#include "filesystem/lifecycle.h"
#include "filesystem/manage.h"
#include "filesystem/names.h"
#include "filesystem/pure.h"

namespace {

struct MissingArchive {
    FixedString<MAX_OSPATH> remoteName;
    FixedString<MAX_OSPATH> localName;
};

void ForgetDownloadNames() {
    clConn.downloadName.clear();
    clConn.downloadTempName.clear();
    Cvar_ForceSet("cl_downloadName", "");
}

/// The server has chosen the name, but must not choose more than an archive directly inside a game directory.
bool IsArchivePath(std::string_view path) {
    // `TakeUntil` also moves `path` past the slash: "baseq3/foo.pk3" gives "baseq3" and leaves
    // "foo.pk3". The suffix is trimmed before the last test, so a bare "baseq3/.pk3" is refused as
    // well.
    const std::string_view directory = TakeUntil(path, '/');
    return !directory.empty() && !FS_BadFolderName(directory) && Com_DL_NameIsSafe(directory) &&
           Com_DL_NameIsSafe(path) && FS_TrimSuffix(path, ".pk3") && !path.empty();
}

// The list holds pairs of remote and local name. With | for the separator, "|a|b|c|d" gives a and
// b first, then c and d. A rest without a separator cannot be a pair and ends the list.
std::optional<MissingArchive> TakeFromList() {
    while (true) {
        std::string_view list = clConn.downloadList;
        if (list.starts_with(DOWNLOAD_LIST_SEPARATOR)) list.remove_prefix(1);
        if (!Contains(list, DOWNLOAD_LIST_SEPARATOR)) return std::nullopt;

        MissingArchive archive;
        archive.remoteName = TakeUntil(list, DOWNLOAD_LIST_SEPARATOR);
        archive.localName = TakeUntil(list, DOWNLOAD_LIST_SEPARATOR);
        // `list` is a view of the very buffer written here, so the names are copied out first.
        // Storing the rest before the check also means that a refused pair is skipped, not met
        // again.
        clConn.downloadList = list;
        if (IsArchivePath(archive.localName)) return archive;
        Com_Print("WARNING: Invalid download name %s\n", archive.localName);
    }
}

/// Says why not, unless both sides have declined.
bool MayUseHttp() {
    // The permission bits are tested before the address and the library, so the message names the
    // first obstacle. A client value of 1 against a server value of 3 warns about the server; with
    // 3 on both sides nothing is printed.
    const int32_t client = clVars.allowDownload->integer;
    const int32_t server = clConn.serverAllowDownload;
    if (client & DOWNLOAD_NO_REDIRECT) {
        if (server & DOWNLOAD_NO_REDIRECT) return false;
        Com_Print(
            "WARNING: server allows download redirection, but it disabled by client configuration "
            "(cl_allowDownload is %d)\n",
            client);
    } else if (server & DOWNLOAD_NO_REDIRECT) {
        Com_Print("WARNING: server does not allow download redirection (sv_allowDownload is %d)\n", server);
    } else if (clConn.serverDownloadURL.empty()) {
        Com_Print("WARNING: server allows download redirection, but does not have sv_dlURL set\n");
    } else if (!CL_cURL_Supported()) {
        Com_Print("WARNING: could not load cURL library\n");
    } else {
        return true;
    }
    return false;
}

void Fetch(const MissingArchive& archive) {
    const int32_t permissions = clVars.allowDownload->integer;
    if (MayUseHttp()) {
        CL_cURL_BeginDownload(archive.localName,
                              Formatted<MAX_STRING_CHARS>("%s/%s", clConn.serverDownloadURL, archive.remoteName));
    } else if (permissions & DOWNLOAD_NO_CHANNEL) {
        // Reached when HTTP is ruled out as well, so no way is left to get an archive that the
        // server requires.
        Com_RaiseError(ERR_DROP, "UDP Downloads are disabled on your client. (cl_allowDownload is %d)", permissions);
    } else {
        CL_BeginDownload(archive.localName, archive.remoteName);
    }
    // Marks that a transfer was started, not that it succeeded. `CL_DownloadsComplete` takes it as
    // the sign that the filesystem must be restarted.
    clConn.downloadRestart = true;
}

// Both flags about the connection and the restart are cleared as they are read, so the pass that
// follows the new gamestate finds nothing fetched and goes on to `CL_LoadLevel`. The filesystem
// restarts before the server is asked for anything, so that the new archives are found when that
// gamestate is checked.
void CL_DownloadsComplete() {
    if (std::exchange(clConn.httpDownloadUsed, false)) CL_cURL_Cleanup();
    const bool anyArrived = std::exchange(clConn.downloadRestart, false);
    if (anyArrived) FS_Startup(clConn.checksumFeed);

    if (std::exchange(clConn.httpDisconnected, false)) {
        CL_Reconnect_f();
    } else if (anyArrived) {
        CL_QueueReliableCommand("donedl");  // The server answers with a new gamestate.
    } else {
        CL_LoadLevel();
    }
}

/// True when there is something to fetch, which `downloadList` then holds.
bool ListMissingArchives() {
    if (clVars.allowDownload->integer & DOWNLOAD_ENABLED) {
        if (!FS_MissingReferencedPaks(clConn.downloadList, true)) return false;
        Com_Print("Need paks: %s\n", clConn.downloadList);
        return true;
    }
    if (InfoString missing; FS_MissingReferencedPaks(missing, false)) {
        Com_Print(
            "\nWARNING: You are missing some files referenced by the server:\n%s"
            "You might not be able to join the game\n"
            "Go to the setting menu to turn on autodownload, or get the file elsewhere\n\n",
            missing);
    }
    return false;
}

/// True when the level must wait for its map.
bool FetchMissingMap() {
    // A demo has no server behind it that could send the map, so the server's permission does not
    // count there.
    const bool serverWouldSendIt = (clConn.serverAllowDownload & DOWNLOAD_ENABLED) && !clConn.demoplaying;
    if (!clVars.mapAutoDownload->enabled() || serverWouldSendIt) return false;
    const GamePath map(Info_ValueForKey(cl.gameState[CONFIGSTRING_SERVERINFO], "mapname"));
    if (FS_FileLength(Com_FormatTemp("maps/%s.bsp", map)) >= 0) return false;

    // An archive that turns out not to hold the map brings the client here again.
    if (EqualsNoCase(std::exchange(clConn.autoDownloadedMap, map), map)) return false;
    // The name is remembered even if this fails to start, so a map gets one attempt until a
    // different one is wanted. False lets the level load go ahead without it.
    return CL_UIStartDownload("dlmap", map, true);
}

bool IsServersArchive(std::string_view path) { return FS_PakMatchesReferenced(CL_DownloadOSPath(path)); }

}  // namespace

void CL_InitDownloads() {
    CL_AbortServerDownload();  // The server may have changed its level in the middle of one.
    if (ListMissingArchives()) {
        // Set before the call, because `CL_NextDownload` may find no valid name and run straight
        // on into loading the level, which must not have its state overwritten afterwards.
        cls.state = CONNSTATE_CONNECTED;
        CL_NextDownload();
    } else if (FetchMissingMap()) {
        cls.state = CONNSTATE_CONNECTED;
    } else {
        CL_DownloadsComplete();
    }
}

void CL_NextDownload() {
    // Empty on the first call of a round, since `CL_InitDownloads` has just cleared it; otherwise
    // it names the archive that has just been fetched.
    if (!clConn.downloadName.empty() && !IsServersArchive(clConn.downloadName)) {
        Com_RaiseError(ERR_DROP, "Incorrect checksum for file: %s", clConn.downloadName);
    }
    ForgetDownloadNames();
    const std::optional<MissingArchive> next = TakeFromList();
    next ? Fetch(*next) : CL_DownloadsComplete();
}

void CL_AbortServerDownload() {
    CL_cURL_Cleanup();
    // Needs the temporary name, so the names are forgotten after this.
    CL_DiscardDownloadFile(clConn.downloadFile, clConn.downloadTempName);
    ForgetDownloadNames();
}

// `localName` must not be a view of `clConn.downloadName`, which the abort empties before the name
// is stored.
void CL_PrepareServerDownload(std::string_view localName, std::string_view shownName) {
    CL_AbortServerDownload();
    clConn.downloadName = localName;
    // Until the transfer is complete the file is, for example, "baseq3/foo.pk3.tmp", so a partial
    // one does not carry an archive's suffix.
    Com_sprintf(clConn.downloadTempName, "%s.tmp", localName);
    clConn.downloadBlock = clConn.downloadCount = clConn.downloadSize = 0;
    CL_PublishDownloadStart(shownName);
}

void CL_FinishServerDownload() {
    // Closed before the rename, because some platforms refuse to rename an open file.
    FS_CloseHandle(std::exchange(clConn.downloadFile, 0));
    FS_SV_Rename(clConn.downloadTempName, clConn.downloadName);
    // Left in place, a wrong archive would be loaded at the next start.
    if (!IsServersArchive(clConn.downloadName)) FS_Remove(CL_DownloadOSPath(clConn.downloadName));
    // `downloadName` is still set, so a wrong archive, although removed by now, makes this call
    // drop the connection.
    CL_NextDownload();
}
