#include "server/pacing.h"

#include <algorithm>

#include "core/engine_state.h"
#include "platform/system.h"
#include "server/clients/download.h"
#include "server/variables.h"

namespace {

/// The IP and UDP headers, which count towards a rate.
constexpr int32_t IPV4_HEADER_BYTES = 28;
constexpr int32_t IPV6_HEADER_BYTES = 48;

constexpr int32_t NOTHING_WAITS = INT32_MAX;

/// Sends a round of blocks unless the last one still has to be paid for, and returns the time until the next.
int32_t SendPacedDownloads(int32_t kilobytesPerSecond) {
    const int32_t start = Sys_ElapsedMsec();
    const int32_t sinceRound = WrappingSub(start, svs.downloadRoundTime);
    if (IsIndex(sinceRound, svs.downloadRoundMsec)) return svs.downloadRoundMsec - sinceRound + 1;

    const int32_t blocks = SV_SendDownloadBlocks();
    if (blocks == 0) return NOTHING_WAITS;
    static_assert(DOWNLOAD_BLOCK_BYTES == 1024);
    const int32_t cost = blocks * 1000 / kilobytesPerSecond;
    const int32_t spent = WrappingSub(Sys_ElapsedMsec(), start);
    svs.downloadRoundTime = start;
    // Even the fastest rate leaves a millisecond between rounds, for the frame's other work.
    svs.downloadRoundMsec = std::max(cost, spent + 1);
    return std::max(cost - spent, 2);
}

}  // namespace

int32_t SV_RateDelay(const svClient_t& client) {
    if (client.rate == 0) return 0;
    const netchan_t& channel = client.netchan;
    const int32_t header = channel.remoteAddress.type == ADR_IPV6 ? IPV6_HEADER_BYTES : IPV4_HEADER_BYTES;
    const int32_t rate = std::max(SaturatingCast(static_cast<float>(client.rate) * comVars.timescale->value), 1);
    const int32_t allowed = (channel.lastSentSize + header) * 1000 / rate;
    const int32_t passed = WrappingSub(Sys_ElapsedMsec(), channel.lastSentTime);
    return IsIndex(passed, allowed) ? allowed - passed : 0;
}

int32_t SV_ServicePendingSends() {
    const int32_t sendDelay = SV_MinSendDelay();
    const int32_t wait = sendDelay < 0 ? NOTHING_WAITS : sendDelay;
    if (svVars.dlRate->integer <= 0) return SV_SendDownloadBlocks() > 0 ? 0 : wait;
    return std::min(wait, SendPacedDownloads(svVars.dlRate->integer));
}
