// A keyed hash of addresses, from which a server makes challenges that it can verify without storing them.
#pragma once

#include <cstdint>

#include "network/address.h"

constexpr std::size_t ADDRESS_HASH_KEY_BYTES = 128;

/// Draws a new key, which voids every hash made so far.
void Com_InitAddressHashKey();

/// The same with a known key.
void Com_SetAddressHashKey(std::span<const uint8_t, ADDRESS_HASH_KEY_BYTES> key);

/// Covers the host, the port and `value`.
uint32_t Com_AddressHash(const netAddr_t& address, int32_t value);
