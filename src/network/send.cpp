/*
 * Routes a packet by its address type. Loopback packets are copied into the ring of the receiving
 * side, from which NET_ReadLoopback takes them; network packets go to a hook or a socket, or first
 * into a delay queue when a delay is set. NET_FlushDelayedPackets must run regularly to drain that
 * queue. Its entries and their data live in the zone and are freed once sent.
 */
#include "network/send.h"

#include <array>
#include <cmath>
#include <utility>

#include "base/ring.h"
#include "core/engine_state.h"
#include "core/print.h"
#include "core/zone.h"
#include "network/dispatch.h"
#include "network/out_of_band.h"
#include "network/socket/sockets.h"
#include "network/variables.h"

namespace {

constexpr int LOOPBACK_SLOTS = 16;
constexpr int MAX_PACKET_DELAY_MSEC = 999;

struct LoopbackPacket {
    std::array<uint8_t, NETCHAN_PACKET_MAX> data;
    std::size_t length;
};
using loopbackRing_t = Ring<LoopbackPacket, LOOPBACK_SLOTS>;

/// By the side that receives.
std::array<loopbackRing_t, 2> loopbackRings;

struct delayedPacket_t {
    delayedPacket_t* next = nullptr;
    Bytes data;  // A zone block.
    netAddr_t to;
    int32_t deliveryTime = 0;
};

// Linked from oldest to newest. `last` means something only while `first` is set: flushing does
// not reset it, so queueing looks at `first` to decide where to link.
struct DelayQueue {
    delayedPacket_t* first = nullptr;
    delayedPacket_t* last = nullptr;
} delayQueue;

void SendOverLoopback(netSide_t sender, Bytes packet) {
    if (packet.size() > NETCHAN_PACKET_MAX) {
        Com_DevPrint("NET_SendFrom: dropped a loopback packet of %i bytes\n", packet.size());
        return;
    }
    LoopbackPacket slot{.length = packet.size()};
    std::ranges::copy(packet, slot.data.begin());

    loopbackRing_t& ring = loopbackRings[sender == NETSIDE_CLIENT ? NETSIDE_SERVER : NETSIDE_CLIENT];
    if (ring.full()) ring.pop();
    ring.push(slot);
}

void SendOverNetwork(netSide_t sender, Bytes packet, const netAddr_t& to) {
    const cvar_t* delay = sender == NETSIDE_CLIENT ? comVars.clPacketDelay : comVars.svPacketDelay;
    if (delay && delay->integer > 0) {
        NET_QueueDelayedPacket(packet, to, delay->integer);
    } else if (networkHooks.sendDatagram) {
        networkHooks.sendDatagram(packet, to);
    } else {
        Sys_SendPacket(packet, to);
    }
}

/// While game time stands still, a delay would never end: there is none then.
int32_t RealDelayMsec(int gameMsec) {
    // 200 msec of game time last 400 real ones at a timescale of 0.5, and 100 at 2. A timescale of
    // zero gives infinity or NaN, which the next line turns into no delay.
    const double msec = static_cast<float>(std::min(gameMsec, MAX_PACKET_DELAY_MSEC)) / comVars.timescale->value;
    return std::abs(msec) <= INT32_MAX ? static_cast<int32_t>(msec) : 0;
}

}  // namespace

void NET_SendFrom(netSide_t side, Bytes packet, const netAddr_t& to) {
    if (IsEnabled(netVars.showPackets) && NET_IsOOBPacket(packet)) Com_Print("send packet %4i\n", packet.size());
    switch (to.type) {
        case ADR_LOOPBACK: return SendOverLoopback(side, packet);
        case ADR_BROADCAST:
        case ADR_IPV4:
        case ADR_IPV6:
        case ADR_MULTICAST6: return SendOverNetwork(side, packet, to);
        default: return;
    }
}

bool NET_ReadLoopback(netSide_t side, netAddr_t& from, msg_t& message) {
    loopbackRing_t& ring = loopbackRings[side];
    if (ring.empty()) return false;
    const LoopbackPacket packet = ring.pop();
    // A packet longer than the caller's buffer is cut to fit.
    message.curSize = std::min(static_cast<int32_t>(packet.length), message.maxsize);
    std::copy_n(packet.data.begin(), message.curSize, message.data);
    from = {.type = ADR_LOOPBACK};
    return true;
}

void NET_QueueDelayedPacket(Bytes packet, const netAddr_t& to, int delayMsec) {
    const MutableBytes copy = Z_NewArray<uint8_t>(std::ssize(packet));
    std::ranges::copy(packet, copy.begin());
    auto* entry = Z_New<delayedPacket_t>();
    *entry = {.data = copy, .to = to, .deliveryTime = WrappingAdd(Sys_ElapsedMsec(), RealDelayMsec(delayMsec))};

    (delayQueue.first ? delayQueue.last->next : delayQueue.first) = entry;
    delayQueue.last = entry;
}

void NET_FlushDelayedPackets(int32_t now) {
    // The wrapped difference stays right when the clock overflows. A packet is due only once its
    // time has passed, not at that very msec, and the first that is not due holds back those
    // behind it, even ones with a shorter delay.
    while (delayQueue.first && WrappingSub(delayQueue.first->deliveryTime, now) < 0) {
        const ZonePtr<delayedPacket_t> entry(std::exchange(delayQueue.first, delayQueue.first->next));
        // Both owners free their blocks at the end of the pass, after the send has used the data.
        const ZonePtr<const uint8_t> data(entry->data.data());
        Sys_SendPacket(entry->data, entry->to);
    }
}

void NET_InitPacketQueues() {
    for (loopbackRing_t& ring : loopbackRings) ring.clear();
    delayQueue = {};
}
