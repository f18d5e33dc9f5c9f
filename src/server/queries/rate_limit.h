// Leaky buckets, which let a burst of requests pass and then one more each period, and one for each recent address.
#pragma once

#include <array>
#include <cstdint>

#include "network/address.h"

struct LeakyBucket {
    int32_t lastTime = 0;  // By `Sys_ElapsedMsec`.
    int32_t count = 0;
};

/// What an address may ask of the server without a connection, all kinds of request together.
constexpr int32_t ADDRESS_BURST = 10;
constexpr int32_t ADDRESS_PERIOD_MSEC = 1000;

struct rateBucket_t : LeakyBucket {
    netAddrType type = ADR_NONE;  // Until the record is first used.
    std::array<uint8_t, 16> address{};
    int32_t hash = 0;
    int32_t strikes = 0;  // Connections that the address opened and never used.
    rateBucket_t* prev = nullptr;
    rateBucket_t* next = nullptr;
};

/// Forgets every address.
void SV_InitRateLimits();

/// Counts one request. True when it must be dropped.
bool SV_RateLimitBucket(LeakyBucket& bucket, int32_t burst, int32_t period);

/// The host's bucket, whatever the port. Null when all records are busy with other hosts.
rateBucket_t* SV_AddressBucket(const netAddr_t& address, int32_t period);

/// `SV_RateLimitBucket` on the host's bucket; true also when it can get none.
bool SV_RateLimitAddress(const netAddr_t& address, int32_t burst, int32_t period);

/// Takes back one request, which turned out to be an honest one.
void SV_RateRefund(const netAddr_t& address, int32_t period);

/// Gives the host one more strike, and silences it for longer the more it has.
void SV_AddStrike(const netAddr_t& address, int32_t period);

/// Takes back one strike.
void SV_ToxicRefund(const netAddr_t& address, int32_t period);
