// The country that an address belongs to, by the ranges in "ip4db.dat".
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "api/game_state.h"
#include "base/fixed_string.h"
#include "network/address.h"

struct svClient_t;

/// Two letters; "**" for the local network, and empty when unknown.
using CountryCode = FixedString<3>;

/// Reads the table on first use.
CountryCode SV_CountryOf(const netAddr_t& address);

/// Constant text, for any code.
std::string_view SV_CountryName(std::string_view code);

/// Forgets the table, so that the next lookup reads its file again.
void SV_FreeCountryTable();

/// The server commands queued from its construction on, in which the game module may announce a new player.
class ArrivalNotices {
public:
    ArrivalNotices();

    /// Rewrites the announcement, in each client's queue, to say where the player comes from.
    void addCountryOf(const svClient_t& newcomer) const;

private:
    std::array<int32_t, MAX_CLIENTS> sequencesBefore_{};
};
