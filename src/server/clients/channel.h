// The server's end of a client's channel, with the queue of messages that wait for an earlier one's fragments.
#pragma once

#include <array>
#include <cstdint>

#include "network/message/message.h"
#include "network/protocol.h"

struct svClient_t;

/// No honest client makes more than a few messages wait, and each takes 17 KB.
constexpr int MAX_QUEUED_MESSAGES = 16;

/// A message for one client with its buffer. It begins with the acknowledgement of the client's commands.
class ServerMessage : public msg_t {
public:
    explicit ServerMessage(int32_t lastClientCommand);
    ServerMessage(const ServerMessage&) = delete;
    ServerMessage& operator=(const ServerMessage&) = delete;

    /// Takes back everything but the acknowledgement.
    void clear();

    /// Whether a client can receive it, once the end mark has been added.
    bool isDeliverable() const;

private:
    int32_t acknowledgement_;
    std::array<uint8_t, MAX_MSGLEN> bytes_{};
};

/// Ends the message and sends it, or queues it while the channel is busy. A client whose queue is full is dropped.
void SV_Netchan_Transmit(svClient_t& client, msg_t& msg);

/// Whether a new message would have to wait.
bool SV_IsChannelBusy(const svClient_t& client);

/// Sends the next fragment or queued message and returns the rate delay after it; -1 when nothing waits.
int32_t SV_SendNextPending(svClient_t& client);

/// True when `msg` now holds a whole message from the client.
bool SV_Netchan_Receive(svClient_t& client, msg_t& msg);

void SV_FreeSendQueue(svClient_t& client);
