// A file goes out in numbered blocks, of which a window's worth may be unacknowledged, and ends with an empty one.
// When the acknowledgements stop, the window is sent again from its beginning.
#include "server/clients/download.h"

#include <algorithm>
#include <utility>

#include "core/command_args.h"
#include "core/print.h"
#include "core/zone.h"
#include "filesystem/file.h"
#include "server/clients/channel.h"
#include "server/clients/download_rules.h"
#include "server/clients/drop.h"
#include "server/clients/gamestate.h"
#include "server/clients/slots.h"
#include "server/pacing.h"

namespace {

constexpr int32_t RESEND_MSEC = 1000;

/// In place of the file's size.
constexpr int32_t SIZE_REFUSED = -1;

void DropAsBroken(svClient_t& client) { SV_DisconnectSlot(client, "broken download"); }

/// The bytes of a block that is in the window.
MutableBytes BlockData(const svClient_t& client, int32_t block) {
    const int index = block % DOWNLOAD_WINDOW_BLOCKS;
    return {client.downloadBlocks[index], static_cast<std::size_t>(client.downloadBlockSize[index])};
}

/// False when the file ends before its size.
bool ReadNextBlock(svClient_t& client) {
    const int32_t block = client.downloadCurrentBlock++;
    const int index = block % DOWNLOAD_WINDOW_BLOCKS;
    const int32_t size = std::min(client.downloadSize - client.downloadCount, DOWNLOAD_BLOCK_BYTES);
    client.downloadBlockSize[index] = size;
    client.downloadCount += size;
    client.downloadEOF = size == 0;
    if (client.downloadEOF) return true;

    if (!client.downloadBlocks[index]) client.downloadBlocks[index] = Z_NewArray<uint8_t>(DOWNLOAD_BLOCK_BYTES).data();
    return FS_Read(BlockData(client, block), client.downloadFile) == size;
}

bool FillWindow(svClient_t& client) {
    while (!client.downloadEOF && client.downloadCurrentBlock - client.downloadClientBlock < DOWNLOAD_WINDOW_BLOCKS) {
        if (!ReadNextBlock(client)) return false;
    }
    return true;
}

/// Moves `downloadXmitBlock` to the block that is due; false when none is.
bool FindDueBlock(svClient_t& client) {
    // Late acknowledgements can overtake a repetition, and their blocks' buffers have been used again.
    client.downloadXmitBlock = std::max(client.downloadXmitBlock, client.downloadClientBlock);
    const bool isOverdue = WrappingSub(svs.serverTime, client.downloadSendTime) > RESEND_MSEC;
    if (client.downloadXmitBlock == client.downloadCurrentBlock && isOverdue) {
        client.downloadXmitBlock = client.downloadClientBlock;
    }
    return client.downloadXmitBlock < client.downloadCurrentBlock;
}

void WriteRefusal(msg_t& msg, std::string_view text) {
    MSG_WriteU8(msg, svc_download);
    MSG_WriteS16(msg, 0);
    MSG_Write32(msg, SIZE_REFUSED);
    MSG_WriteString(msg, text);
}

void WriteDueBlock(msg_t& msg, svClient_t& client) {
    const int32_t block = client.downloadXmitBlock++;
    const Bytes data = BlockData(client, block);
    MSG_WriteU8(msg, svc_download);
    MSG_WriteS16(msg, static_cast<int16_t>(block));
    if (block == 0) MSG_Write32(msg, client.downloadSize);
    MSG_WriteS16(msg, static_cast<int32_t>(data.size()));
    MSG_WriteBytes(msg, data);
    Com_DevPrint("clientDownload: %d : writing block %d\n", SV_ClientNumber(client), block);
    client.downloadSendTime = svs.serverTime;
}

/// True when a message went out.
bool ServeDownload(svClient_t& client) {
    const auto refusal = client.downloadFile ? std::nullopt : SV_OpenDownload(client);
    if (!refusal && !FillWindow(client)) {
        DropAsBroken(client);
        return false;
    }
    if (!refusal && !FindDueBlock(client)) return false;

    ServerMessage msg(client.lastClientCommand);
    if (refusal) {
        WriteRefusal(msg, *refusal);
        SV_CloseDownload(client);
    } else {
        WriteDueBlock(msg, client);
    }
    MSG_WriteU8(msg, svc_EOF);
    SV_Netchan_Transmit(client, msg);
    return true;
}

}  // namespace

int32_t SV_SendDownloadBlocks() {
    int32_t messages = 0;
    for (svClient_t& client : svs.slots) {
        // A block can take two fragments. Queueing the next ones behind it would fill a slow client's queue.
        if (client.isConnected() && client.isDownloading() && !SV_IsChannelBusy(client)) {
            messages += ServeDownload(client);
        }
    }
    return messages;
}

int32_t SV_MinSendDelay() {
    int32_t shortest = -1;
    for (svClient_t& client : svs.slots) {
        if (client.state == CS_FREE) continue;
        int32_t delay = SV_RateDelay(client);
        if (delay == 0) delay = SV_SendNextPending(client);
        if (delay >= 0 && (shortest < 0 || delay < shortest)) shortest = delay;
    }
    return shortest;
}

void SV_CloseDownload(svClient_t& client) {
    if (client.downloadFile) FS_CloseHandle(std::exchange(client.downloadFile, 0));
    client.downloadName.clear();
    for (uint8_t*& block : client.downloadBlocks) {
        if (block) Z_Free(std::exchange(block, nullptr));
    }
    client.downloadCount = client.downloadClientBlock = client.downloadCurrentBlock = client.downloadXmitBlock = 0;
    client.downloadEOF = false;
}

void SV_BeginDownloadCommand(svClient_t& client) {
    SV_CloseDownload(client);
    client.downloadName = Cmd_Arg(1);
}

void SV_NextDownloadCommand(svClient_t& client) {
    const int32_t block = ParseInt(Cmd_Arg(1));
    if (block != client.downloadClientBlock || block >= client.downloadCurrentBlock) return DropAsBroken(client);
    Com_DevPrint("clientDownload: %d : client acknowledge of block %d\n", SV_ClientNumber(client), block);
    if (BlockData(client, block).empty()) {
        Com_Print("clientDownload: %d : file \"%s\" completed\n", SV_ClientNumber(client), client.downloadName);
        return SV_CloseDownload(client);
    }
    ++client.downloadClientBlock;
    client.downloadSendTime = svs.serverTime;
}

void SV_StopDownloadCommand(svClient_t& client) {
    if (!client.isDownloading()) return;
    Com_DevPrint("clientDownload: %d : file \"%s\" aborted\n", SV_ClientNumber(client), client.downloadName);
    SV_CloseDownload(client);
}

void SV_DoneDownloadCommand(svClient_t& client) {
    if (client.state == CS_ACTIVE) return;
    Com_DevPrint("clientDownload: %s Done\n", client.name);
    // The level may have changed meanwhile.
    SV_SendClientGameState(client);
}
