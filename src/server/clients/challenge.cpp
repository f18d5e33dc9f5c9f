#include "server/clients/challenge.h"

#include "core/command_args.h"
#include "core/print.h"
#include "network/address_hash.h"
#include "network/out_of_band.h"
#include "server/variables.h"

namespace {

constexpr int TIME_SLOT_BITS = 14;

/// A challenge's top bit is the lowest of its time slot, which tells the present slot from the one before.
constexpr uint32_t PARITY_BIT = 0x80000000;

int32_t CurrentTimeSlot() { return svs.serverTime >> TIME_SLOT_BITS; }

int32_t ChallengeFor(const netAddr_t& address, int32_t timeSlot) {
    return static_cast<int32_t>((Com_AddressHash(address, timeSlot) & ~PARITY_BIT) | (timeSlot & 1 ? PARITY_BIT : 0));
}

}  // namespace

void SV_GetChallenge(const netAddr_t& from) {
    if (SV_IsSinglePlayer()) return;
    if (SV_RateLimitAddress(from, ADDRESS_BURST, ADDRESS_PERIOD_MSEC)) {
        if (Com_IsDeveloper()) {
            Com_Print("SV_GetChallenge: rate limit from %s exceeded, dropping request\n", NET_AddressToText(from));
        }
        return;
    }
    const int32_t challenge = ChallengeFor(from, CurrentTimeSlot());
    if (Cmd_ArgCount() < 2) return NET_SendOOBText(NETSIDE_SERVER, from, "challengeResponse %i", challenge);
    // The client's own number comes back, so that nobody else can answer in the server's name.
    NET_SendOOBText(NETSIDE_SERVER, from, "challengeResponse %i %i %i", challenge, ParseInt(Cmd_Arg(1)),
                    PROTOCOL_VERSION);
}

bool SV_IsValidChallenge(const netAddr_t& from, int32_t challenge) {
    const int32_t now = CurrentTimeSlot();
    const bool isOdd = (challenge & PARITY_BIT) != 0;
    return challenge == ChallengeFor(from, isOdd == ((now & 1) != 0) ? now : now - 1);
}
