// Applying the filter's rules to a player.
#pragma once

#include <string_view>

#include "network/address.h"

struct FilterNode;

/// The reason that a drop gives when it has none of its own.
constexpr std::string_view FILTER_DEFAULT_REASON = "Banned.";

/// Why the player is refused, or nothing. The view lasts until the rules change. Bots and the host are never refused.
std::string_view SV_FilterCheck(std::string_view userinfo, const netAddr_t& address);

/// The same for any rules and whatever the address.
std::string_view Filter_Verdict(const FilterNode* rules, std::string_view userinfo);

/// Marks as deleted the conditions whose end date has passed, and those that govern nothing else. False for none.
bool Filter_MarkExpired(FilterNode* rules);
