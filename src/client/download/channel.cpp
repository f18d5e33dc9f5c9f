/*
 * Downloads a file over the game connection, block by block. `CL_BeginDownload` prepares the local
 * state and asks the server; `CL_ParseDownload` then reads each block and passes the expected one
 * to `TakeChunk`, which stores and acknowledges it. An empty block ends the file, while a bad
 * start or a file that cannot be created moves on to the next download. `clConn.downloadBlock` is
 * the full count, of which messages carry the low 16 bits.
 */
#include "client/download/channel.h"

#include "base/fixed_string.h"
#include "base/limits.h"
#include "client/connection/connection.h"
#include "client/connection/reliable.h"
#include "client/demo/recording.h"
#include "client/download/archive_file.h"
#include "client/download/http.h"
#include "client/download/sequence.h"
#include "client/input/input.h"
#include "client/parse/message.h"
#include "core/error.h"
#include "filesystem/file.h"

namespace {

/// The blocks that a server sends ahead of the acknowledged one, and repeats when acknowledgements are lost.
constexpr int32_t SERVER_WINDOW = 48;

/// The next request may take long, and the server must learn that this file is complete.
constexpr int FINAL_PACKETS = 2;

/// Only the first block carries the file's size. Its number recurs in a large file, but not this early.
void ReadFileSize(msg_t& msg, uint16_t block) {
    // A repeated block 0 still carries the size, which must be read to reach the chunk behind it:
    // so it is when block 5 is expected. When block 65536 is expected, its number is 0 as well,
    // but no size follows.
    if (block != 0 || clConn.downloadBlock > SERVER_WINDOW) return;
    clConn.downloadSize = MSG_Read32(msg);
    // A negative size means that the server refuses, and its reason follows as a string.
    if (clConn.downloadSize >= 0) return;
    FixedString<MAX_STRING_CHARS> reason(MSG_ReadString(msg));
    CL_BlankServerControls(reason.buffer().first(reason.length()));
    Com_RaiseError(ERR_DROP, "%s", reason);
}

Bytes ReadChunk(msg_t& msg, MutableBytes buffer) {
    const int32_t size = MSG_ReadS16(msg);
    // Checked before it is used as the length of a span over the buffer.
    if (!IsRange(0, size, std::ssize(buffer))) {
        Com_RaiseError(ERR_DROP, "CL_ParseDownload: Invalid size %d for download chunk", size);
    }
    MSG_ReadBytes(msg, buffer.first(size));
    CL_RequireWithinMessage(msg);
    return buffer.first(size);
}

bool CreateFileFor(Bytes firstChunk) {
    if (!CL_IsPakSignature(firstChunk)) {
        Com_Print("^3Invalid pak signature for %s\n", clConn.downloadName);
        return false;
    }
    clConn.downloadFile = CL_CreateDownloadFile(clConn.downloadTempName);
    if (clConn.downloadFile == 0) Com_Print("Could not create %s\n", clConn.downloadTempName);
    return clConn.downloadFile != 0;
}

/// An empty chunk ends the file.
void TakeChunk(Bytes chunk) {
    if (clConn.downloadFile == 0 && !CreateFileFor(chunk)) {
        // Nothing has been acknowledged at this point, and the server is told to stop before the
        // next file is begun.
        CL_QueueReliableCommand("stopdl");
        return CL_NextDownload();
    }
    if (FS_Write(chunk, clConn.downloadFile) != std::ssize(chunk)) {
        Com_RaiseError(ERR_DROP, "CL_ParseDownload: failed to write %s", clConn.downloadTempName);
    }
    // Names the block just stored, so it must come before the count goes up: after block 0 this
    // sends "nextdl 0" and then expects block 1.
    CL_QueueReliableCommand(Com_FormatTemp("nextdl %d", clConn.downloadBlock));
    clConn.downloadBlock = WrappingAdd(clConn.downloadBlock, 1);
    clConn.downloadCount = WrappingAdd(clConn.downloadCount, static_cast<int32_t>(chunk.size()));
    CL_PublishDownloadProgress(clConn.downloadSize, clConn.downloadCount);
    // The empty chunk has been acknowledged like the others; the packets below carry that to the
    // server.
    if (!chunk.empty()) return;

    for (int packet = 0; packet < FINAL_PACKETS; ++packet) CL_SendPacketNow();
    CL_FinishServerDownload();
}

}  // namespace

void CL_BeginDownload(std::string_view localName, std::string_view remoteName) {
    Com_DevPrint("***** CL_BeginDownload *****\nLocalname: %s\nRemotename: %s\n****************************\n",
                 localName, remoteName);
    // Comes before the request, since a block that arrives without a temporary name set is turned
    // away.
    CL_PrepareServerDownload(localName, remoteName);
    CL_QueueReliableCommand(Com_FormatTemp("download %s", remoteName));
}

bool CL_ParseDownload(msg_t& msg) {
    // A running HTTP download owns the temporary name, so blocks from the server are refused then
    // too. The message is left unread.
    if (clConn.downloadTempName.empty() || CL_cURL_Active()) {
        Com_Print("Server sending download, but no download was requested\n");
        CL_QueueReliableCommand("stopdl");
        return false;
    }
    if (clConn.demorecording) CL_StopRecord_f();

    // Read as signed and turned back: block 40000 arrives as -25536.
    const auto block = static_cast<uint16_t>(MSG_ReadS16(msg));
    ReadFileSize(msg, block);
    std::array<uint8_t, MAX_MSGLEN> buffer;
    const Bytes chunk = ReadChunk(msg, buffer);
    // Only the low 16 bits are compared, so 65537 matches block 1. Another block is dropped
    // without an acknowledgement, but its chunk has been read, which leaves the message at
    // whatever comes next.
    if (block == static_cast<uint16_t>(clConn.downloadBlock)) {
        TakeChunk(chunk);
    } else {
        Com_DevPrint("CL_ParseDownload: Expected block %d, got %d\n", clConn.downloadBlock, block);
    }
    return true;
}
