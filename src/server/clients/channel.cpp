/*
 * Sends messages to a client, and queues them while an earlier one still has fragments to go.
 * SV_SendNextPending then takes one step a call: the next fragment, or else the oldest queued
 * message. A queue that is not empty also counts as busy, so a new message cannot overtake an
 * older one. Legacy encoding is put off until the moment of sending.
 */
#include "server/clients/channel.h"

#include <utility>

#include "core/print.h"
#include "core/zone.h"
#include "network/channel/legacy_encoding.h"
#include "server/clients/drop.h"
#include "server/clients/slot.h"
#include "server/pacing.h"

/// The legacy encoding has to wait too, since its key holds the sequence number that the message will get.
struct queuedMessage_t {
    // Its bytes lie in `data` beside it, so entries are linked by pointer and not moved.
    msg_t msg;
    std::array<uint8_t, MAX_MSGLEN> data;
    FixedString<MAX_STRING_CHARS> commandText;  // Of the command that the message acknowledges.
    queuedMessage_t* next;
};

namespace {

void TransmitNow(svClient_t& client, msg_t& msg, std::string_view acknowledgedCommand) {
    if (client.legacyProtocol) Legacy_EncodeServerMessage(client.netchan, msg, acknowledgedCommand);
    Netchan_Transmit(client.netchan, msg.contents());
}

int QueueLength(const svClient_t& client) {
    int length = 0;
    for (const queuedMessage_t* queued = client.queueHead; queued; queued = queued->next) ++length;
    return length;
}

void Enqueue(svClient_t& client, const msg_t& msg) {
    // A full queue drops the client; the message is not queued.
    if (QueueLength(client) >= MAX_QUEUED_MESSAGES) return SV_DisconnectSlot(client, "Send queue overflow");
    Com_DevPrint("#462 SV_Netchan_Transmit: unsent fragments, stacked\n");
    auto* queued = Z_New<queuedMessage_t>();
    MSG_Copy(queued->msg, queued->data, msg);
    // Saved now, because the client's latest command may have changed by the time the message
    // leaves.
    if (client.legacyProtocol) queued->commandText = client.lastClientCommandText;
    (client.queueTail ? client.queueTail->next : client.queueHead) = queued;
    // Comes after the linking, which needs the old tail, or the head when the queue is empty.
    client.queueTail = queued;
}

ZonePtr<queuedMessage_t> Dequeue(svClient_t& client) {
    // The queue must not be empty. Ownership passes to the returned pointer, which frees the entry
    // when it goes.
    ZonePtr<queuedMessage_t> oldest(std::exchange(client.queueHead, client.queueHead->next));
    // Otherwise the tail would keep pointing at the removed entry, and the next message would be
    // linked to freed memory.
    if (!client.queueHead) client.queueTail = nullptr;
    return oldest;
}

void TransmitQueued(svClient_t& client) {
    Com_DevPrint("#462 Netchan_TransmitNextFragment: popping a queued message for transmit\n");
    const ZonePtr<queuedMessage_t> queued = Dequeue(client);
    TransmitNow(client, queued->msg, queued->commandText);
    if (client.queueHead) {
        Com_DevPrint("#462 Netchan_TransmitNextFragment: remaining queued message\n");
    } else {
        Com_DevPrint("#462 Netchan_TransmitNextFragment: emptied queue\n");
    }
}

}  // namespace

ServerMessage::ServerMessage(int32_t lastClientCommand) : acknowledgement_(lastClientCommand) { clear(); }

void ServerMessage::clear() {
    MSG_InitBitMode(*this, bytes_);
    // A message that grows too long is then flagged, which isDeliverable looks for.
    allowOverflow = true;
    MSG_Write32(*this, acknowledgement_);
}

bool ServerMessage::isDeliverable() const {
    // The end marker is tried on a copy, so this message's size stays as it was, yet the byte that
    // SV_Netchan_Transmit adds is counted.
    msg_t ended = *this;
    MSG_WriteU8(ended, svc_EOF);
    return !ended.overflowed && ended.curSize <= NETCHAN_DELIVERABLE_MAX;
}

void SV_Netchan_Transmit(svClient_t& client, msg_t& msg) {
    // Added before the choice, so that a queued copy has its end marker already; callers must not
    // write one.
    MSG_WriteU8(msg, svc_EOF);
    if (SV_IsChannelBusy(client)) {
        Enqueue(client, msg);
    } else {
        TransmitNow(client, msg, client.lastClientCommandText);
    }
}

bool SV_IsChannelBusy(const svClient_t& client) { return client.netchan.unsentFragments || client.queueHead; }

int32_t SV_SendNextPending(svClient_t& client) {
    if (!SV_IsChannelBusy(client)) return -1;
    // Fragments go first, or a queued message would start in the middle of another.
    if (client.netchan.unsentFragments) {
        Netchan_TransmitNextFragment(client.netchan);
    } else {
        TransmitQueued(client);
    }
    return SV_RateDelay(client);
}

bool SV_Netchan_Receive(svClient_t& client, msg_t& msg) {
    if (!Netchan_Receive(client.netchan, msg)) return false;
    if (client.legacyProtocol) Legacy_DecodeClientMessage(client.netchan, msg, client.reliableCommands);
    return true;
}

// Each returned pointer is discarded at once, which frees its entry.
void SV_FreeSendQueue(svClient_t& client) {
    while (client.queueHead) Dequeue(client);
}
