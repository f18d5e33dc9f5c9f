/*
 * Brings one archive from a map service into the game directory. Beginning settles the address and
 * a temporary name; each step runs the transfer, whose callbacks fill the temporary file, may take
 * a name from the headers and refresh the progress text. The step that sees the end renames the
 * file, restarts the file system and lets a waiting level go on. The callbacks hold references to
 * the `dlTransfer_t`, so it must not move or die while a transfer runs.
 */
#include "client/download/map_transfer.h"

#include "base/scope_guard.h"
#include "base/text.h"
#include "client/connection/connection.h"
#include "client/connection/reliable.h"
#include "client/input/bindings.h"
#include "client/state.h"
#include "client/variables.h"
#include "core/command_buffer.h"
#include "core/cvar.h"
#include "core/random.h"
#include "filesystem/file.h"
#include "filesystem/lifecycle.h"
#include "filesystem/locations.h"
#include "filesystem/manage.h"
#include "filesystem/names.h"
#include "filesystem/pure.h"

namespace {

constexpr std::string_view NAME_PLACEHOLDER = "%m";
constexpr std::string_view ARCHIVE_SUFFIX = ".pk3";
constexpr std::size_t MAX_HEADER_LINE = 1023;

// The flag alone is not enough: a download that outlasts the connected state goes on without the
// Escape check, published progress or a drop error on failure.
bool IsAwaited(const dlTransfer_t& download) { return download.interactive && cls.state == CONNSTATE_CONNECTED; }

FixedString<32> Com_DL_SizeText(int64_t bytes) {
    constexpr int64_t KILOBYTE = 1024;
    constexpr int64_t MEGABYTE = KILOBYTE * KILOBYTE;
    if (bytes < KILOBYTE) return Formatted<32>("%iB", bytes);
    if (bytes < MEGABYTE) return Formatted<32>("%iKB", bytes / KILOBYTE);
    return Formatted<32>("%i.%iMB", bytes / MEGABYTE, bytes / (MEGABYTE / 10) % 10);
}

bool Com_DL_Progress(dlTransfer_t& download, int64_t total, int64_t received) {
    download.size = SaturatingCast(static_cast<double>(total));
    download.count = SaturatingCast(static_cast<double>(received));
    if (IsAwaited(download)) {
        if (Key_IsDown(K_ESCAPE)) {
            Com_Print("%s: aborted\n", download.name);
            return false;
        }
        CL_PublishDownloadProgress(download.size, download.count);
    }

    auto& text = download.progress;
    text = Com_FormatTemp(" downloading %s: %s", download.name, Com_DL_SizeText(received));
    // A total of 0 means that the size is unknown, and the guard also keeps it out of the
    // division. With 300 of 1200 bytes the text gains " (25%)".
    if (total > 0) text += Com_FormatTemp(" (%i%%)", received * 100 / total);
    if (const auto speed = download.http.speed()) text += Com_FormatTemp(" %s/s", Com_DL_SizeText(*speed));
    return true;
}

void ReportBadSignature(const dlTransfer_t& download) {
    Com_Print("^3Com_DL_CallbackWrite(): invalid pak signature for %s.\n", download.name);
}

bool Com_DL_CallbackWrite(dlTransfer_t& download, Bytes data) {
    const ArchiveReceiver::Result result = download.receiver.take(data, download.file, download.tempName);
    if (result == ArchiveReceiver::Result::BadSignature) ReportBadSignature(download);
    // A file that cannot be created or written gets no message here. Returning false makes the
    // library fail the transfer, and `Store` then prints that error.
    return result == ArchiveReceiver::Result::Taken;
}

/// The file name that a header line proposes, without its quotes.
std::optional<std::string_view> ProposedName(std::string_view line) {
    constexpr std::string_view PARAMETER = "filename=";
    const std::optional<std::string_view> header = Com_FindTextNoCase(line, "content-disposition:");
    const std::optional<std::string_view> parameter = header ? Com_FindTextNoCase(*header, PARAMETER) : std::nullopt;
    if (!parameter) return std::nullopt;

    std::string_view value = parameter->substr(PARAMETER.size());
    // The line end and the length limit cut the value before its quotes are looked at. A line
    // ending in filename="q3x.pk3" thus gives q3x.pk3, without the quotes or the line break.
    value = value.substr(0, std::min<std::size_t>(value.find_first_of("\r\n"), MAX_OSPATH - 1));
    const char quote = CharAt(value, 0);
    if (quote != '"' && quote != '\'') return value;
    value.remove_prefix(1);
    return TakeUntil(value, quote);
}

bool Com_DL_HeaderCallback(dlTransfer_t& download, std::string_view line) {
    if (line.size() > MAX_HEADER_LINE) {
        Com_Print("^1Com_DL_HeaderCallback: header is too large.\n");
        return false;
    }
    const std::optional<std::string_view> proposed = ProposedName(line);
    // Other header lines pass through here too, and one that proposes no name must not abort the
    // transfer.
    if (!proposed) return true;
    std::string_view name = *proposed;
    // The order matters: the trim both demands the suffix and removes it, so the last test sees
    // what is left and turns down a bare ".pk3".
    if (!Com_DL_NameIsSafe(name) || !FS_TrimSuffix(name, ARCHIVE_SUFFIX) || name.empty()) {
        Com_Print("^1Com_DL_HeaderCallback: bad file name '%s'\n", Com_EscapeControls(*proposed));
        return false;
    }
    // This changes only the final name. The temporary one was fixed before the transfer began and
    // stays as it is.
    download.name = name;
    return true;
}

std::string AddressOf(std::string_view source, std::string_view escapedName) {
    FixedString<MAX_STRING_CHARS> url(source);
    // No replacement means that the source is a plain prefix. For the name "q3x", "base/%m.pk3"
    // becomes "base/q3x.pk3", while "base" becomes "base/q3x".
    if (Zx_strReplaceAll(NAME_PLACEHOLDER, escapedName, url) == 0) {
        if (!source.ends_with('/')) url += '/';
        url += escapedName;
    }
    return std::string(url);
}

bool ChooseNames(dlTransfer_t& download, std::string_view remoteName) {
    // Directories are dropped and the rest is cut to what `download.name` can hold, so
    // "a/b/q3x.pk3" ends up as "q3x".
    std::string_view name = Com_PathTail(remoteName).substr(0, download.name.capacity());
    FS_TrimSuffix(name, ARCHIVE_SUFFIX);
    if (name.empty()) {
        Com_Print("^3 empty filename after extension strip.\n");
        return false;
    }
    download.name = name;
    download.gameDir = clVars.downloadToBaseGame->enabled() ? FS_BaseGameName() : FS_ActiveGameDir();

    uint32_t unique = 0;  // Another client may be fetching the same archive into the same directory.
    Com_RandomBytes(MutableBytesOf(unique));
    // The number is padded to eight hex digits: 0x2a gives "q3x.0000002a.tmp".
    Com_sprintf(download.tempName, "%s\\%s.%08x.tmp", download.gameDir, download.name, unique);
    return true;
}

bool StartTransfer(dlTransfer_t& download, const std::string& url) {
    HttpRequest request{url,
                        url,
                        std::bind_front(Com_DL_CallbackWrite, std::ref(download)),
                        std::bind_front(Com_DL_Progress, std::ref(download)),
                        {}};
    if (download.headerCheck) request.onHeader = std::bind_front(Com_DL_HeaderCallback, std::ref(download));
    const std::optional<HttpSetupFailure> failure = download.http.begin(std::move(request));
    if (!failure) return true;
    switch (failure->stage) {
        using enum HttpSetupFailure::Stage;
        case EasyInit: Com_Print("^1Com_DL_Begin: easy_init() failed\n"); break;
        case MultiInit: Com_Print("^1Com_DL_Begin: multi_init() failed\n"); break;
        case AddHandle: Com_Print("^1Com_DL_Begin: multi_add_handle() failed\n"); break;
    }
    return false;
}

/// An archive that has the name already keeps it, and lends the new one its checksum.
DownloadPath FreeTargetFor(const dlTransfer_t& download) {
    auto target = Formatted<sizeof(DownloadPath)>("%s\\%s.pk3", download.gameDir, download.name);
    if (!FS_SV_HasFile(target)) return target;

    int32_t checksum = FS_PakFileChecksum(CL_DownloadOSPath(target));
    // A checksum of -1 counts as no result, so the same relative path is tried under
    // `fs_basepath`. With 0x1234abcd the new archive becomes "q3x.1234abcd.pk3".
    if (checksum == -1) checksum = FS_PakFileChecksum(FS_MakeOSPath(Cvar_StringByName("fs_basepath"), target));
    Com_sprintf(target, "%s\\%s.%08x.pk3", download.gameDir, download.name, checksum);
    // A file may already have this second name too; it is removed so that the rename in `Store`
    // meets a free one.
    FS_Remove(CL_DownloadOSPath(target));
    return target;
}

/// Where the archive now lies; none, with a message, when the transfer has brought none.
std::optional<DownloadPath> Store(dlTransfer_t& download, const HttpOutcome& outcome) {
    if (!outcome.succeeded) {
        Com_Print("^1Download Error: %s Code: %ld\n", outcome.error, outcome.responseCode);
        return std::nullopt;
    }
    if (download.file == 0) {  // The body was too short to have a signature.
        ReportBadSignature(download);
        return std::nullopt;
    }
    // The file must be closed before it is renamed, as Windows may refuse to move an open one.
    // Setting the handle to 0 keeps the later reset from using it again.
    FS_CloseHandle(std::exchange(download.file, 0));
    const DownloadPath target = FreeTargetFor(download);
    FS_SV_Rename(download.tempName, target);
    // The rename is judged by its effect: if the temporary file is still there, it has failed, and
    // the reset in `Com_DL_Step` discards that file.
    if (!FS_SV_HasFile(download.tempName)) return target;
    Com_Print("^1Could not create %s\n", target);
    return std::nullopt;
}

void ResumeLevel() {
    // Demo playback has no server to tell, so a video restart is queued instead; a connected
    // client reports to the server.
    if (clConn.demoplaying) {
        cls.cgameRestartPending = true;
        cls.lastRestartTime = 0;  // However soon it comes, this restart must not be ignored.
        Cbuf_AddText("vid_restart\n");
    } else if (cls.state == CONNSTATE_CONNECTED) {
        CL_QueueReliableCommand("donedl");
    }
}

}  // namespace

bool Com_DL_Begin(dlTransfer_t& download, std::string_view remoteName, std::string_view source, bool interactive) {
    if (Com_DL_Active(download)) {
        Com_Print("^3 already downloading %s\n", download.name);
        return false;
    }
    const std::optional<std::string> escapedName = HttpTransfer::Escape(remoteName);
    if (!escapedName) {
        Com_Print("^1Com_DL_Begin: easy_escape() failed\n");
        return false;
    }
    const std::string url = AddressOf(source, *escapedName);
    // Only a source with the placeholder has its reply's headers searched for a file name. For
    // others the name taken from the request stands.
    download.headerCheck = Contains(source, NAME_PLACEHOLDER);
    Com_Print("URL: %s\n", url);

    if (!ChooseNames(download, remoteName) || !StartTransfer(download, url)) {
        Com_DL_Reset(download);
        return false;
    }
    // Set only once the transfer has started; otherwise the reset above would publish the end of a
    // download that was never announced.
    download.interactive = interactive;
    if (interactive) CL_PublishDownloadStart(download.name);
    return true;
}

bool Com_DL_Step(dlTransfer_t& download) {
    // Errors raised inside the callbacks come out of `step`, and this guard then ends the transfer
    // and discards the partial file. It is dismissed once storing is over, since the code below
    // resets by itself.
    ScopeGuard resetOnError([&] { Com_DL_Reset(download); });
    const std::optional<HttpOutcome> outcome = download.http.step();
    const std::optional<DownloadPath> stored = outcome ? Store(download, *outcome) : std::nullopt;
    resetOnError.dismiss();
    if (!outcome) return true;

    // Both values are read before the reset, which rebuilds the record and loses them.
    const bool wasInteractive = download.interactive;
    const bool wasAwaited = IsAwaited(download);
    Com_DL_Reset(download);
    if (!stored) {
        if (wasAwaited) Com_RaiseError(ERR_DROP, "%s\n", "download error");
        return true;
    }
    // The file system must take in the new archive before `ResumeLevel` lets the level go on.
    FS_RestartCmd_f();
    Com_Print("^2%s downloaded\n", *stored);
    if (wasInteractive) ResumeLevel();
    return false;
}

// Can be called when nothing runs, as ending an idle transfer does nothing. The transfer ends
// before the file is discarded, because its callbacks write to that file.
void Com_DL_Reset(dlTransfer_t& download) {
    download.http.end();
    CL_DiscardDownloadFile(download.file, download.tempName);
    if (download.interactive) {
        CL_PublishDownloadStart("");
        Cvar_ForceSet("cl_downloadTime", "0");
    }
    // The record is rebuilt in place because its `HttpTransfer` can be neither copied nor
    // assigned. Its address stays the same, so the owner can use it again at once.
    std::destroy_at(&download);
    std::construct_at(&download);
}
