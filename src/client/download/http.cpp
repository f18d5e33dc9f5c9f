/*
 * Runs the HTTP download that belongs to the server connection. Beginning prepares the
 * connection's download fields and starts the transfer; each step lets the write callback pass the
 * body to the receiver, which fills the connection's file, and the step that sees success hands
 * over to the finishing code. A transfer that fails under way raises its error while still active,
 * so that the cleanup finds it and removes the partial file.
 */
#include "client/download/http.h"

#include "client/connection/connection.h"
#include "client/connection/disconnect.h"
#include "client/download/archive_file.h"
#include "client/download/http_transfer.h"
#include "client/download/permissions.h"
#include "client/download/sequence.h"
#include "core/error.h"

namespace {

HttpTransfer transfer;
ArchiveReceiver receiver;

[[noreturn]] void RaiseBadSignature() {
    Com_RaiseError(ERR_DROP, "CL_cURL_CallbackWrite: invalid pak signature for %s", clConn.downloadName);
}

bool CL_cURL_CallbackWrite(Bytes data) {
    using enum ArchiveReceiver::Result;
    const std::string_view path = clConn.downloadTempName;
    const ArchiveReceiver::Result result = receiver.take(data, clConn.downloadFile, path);
    if (result == BadSignature) RaiseBadSignature();
    if (result == CannotCreate) Com_RaiseError(ERR_DROP, "CL_cURL_CallbackWrite: failed to open %s for writing", path);
    if (result == CannotWrite) Com_RaiseError(ERR_DROP, "CL_cURL_CallbackWrite: failed to write %s", path);
    return true;
}

bool CL_cURL_Progress(int64_t total, int64_t received) {
    clConn.downloadSize = SaturatingCast(static_cast<double>(total));
    clConn.downloadCount = SaturatingCast(static_cast<double>(received));
    CL_PublishDownloadProgress(clConn.downloadSize, clConn.downloadCount);
    return true;
}

[[noreturn]] void RaiseSetupFailure(const HttpSetupFailure& failure) {
    using enum HttpSetupFailure::Stage;
    if (failure.stage == EasyInit) Com_RaiseError(ERR_DROP, "CL_cURL_BeginDownload: qcurl_easy_init() failed");
    if (failure.stage == MultiInit) Com_RaiseError(ERR_DROP, "CL_cURL_BeginDownload: qcurl_multi_init() failed");
    Com_RaiseError(ERR_DROP, "CL_cURL_BeginDownload: qcurl_multi_add_handle() failed: %s", failure.reason);
}

}  // namespace

bool CL_cURL_Supported() { return HttpTransfer::IsAvailable(); }

void CL_cURL_BeginDownload(std::string_view localName, std::string_view url) {
    clConn.httpDownloadUsed = true;
    Com_Print("URL: %s\n", url);
    Com_DevPrint("***** CL_cURL_BeginDownload *****\nLocalname: %s\nRemoteURL: %s\n****************************\n",
                 localName, url);
    CL_PrepareServerDownload(localName, localName);

    // The receiver outlives each download, so what it knows of the former archive must go before
    // the first bytes arrive.
    receiver = {};
    const std::string referer(Com_FormatTemp("Zarvx://%s", NET_AddressToText(clConn.serverAddress)));
    const auto failure = transfer.begin({std::string(url), referer, CL_cURL_CallbackWrite, CL_cURL_Progress, {}});
    if (failure) RaiseSetupFailure(*failure);

    // With this bit set the connection is kept. Otherwise the exchange sends the disconnect only
    // once while `httpDisconnected` stays set, even if further archives follow.
    if (clConn.serverAllowDownload & DOWNLOAD_STAY_CONNECTED) return;
    if (!std::exchange(clConn.httpDisconnected, true)) CL_SendDisconnect();
}

bool CL_cURL_Active() { return transfer.isActive(); }

void CL_cURL_Step() {
    const std::optional<HttpOutcome> outcome = transfer.step();
    if (!outcome) return;
    if (!outcome->succeeded) {
        Com_RaiseError(ERR_DROP, "Download Error: %s Code: %ld URL: %s", outcome->error, outcome->responseCode,
                       transfer.url());
    }
    if (clConn.downloadFile == 0) RaiseBadSignature();  // The body was too short to have one.
    // From here on `CL_cURL_Cleanup` returns early, so it can no longer discard the finished file.
    transfer.end();
    CL_FinishServerDownload();
}

void CL_cURL_Cleanup() {
    if (!transfer.isActive()) return;
    // Ending comes first, so that no callback can write to the file while it is being discarded.
    transfer.end();
    CL_DiscardDownloadFile(clConn.downloadFile, clConn.downloadTempName);
}
