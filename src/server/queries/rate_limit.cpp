/*
 * Keeps a fixed pool of records, one for each recent host, and finds them through hash chains. A
 * request goes to `SV_AddressBucket`, which looks the host up or reclaims a drained record, and
 * then to `SV_RateLimitBucket`, which lets the bucket leak before it counts. Refunds and strikes
 * take the same lookup. The chains point into the pool, so `SV_InitRateLimits` resets both
 * together.
 */
#include "server/queries/rate_limit.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/system.h"

namespace {

constexpr int BUCKET_COUNT = 16384;
constexpr int CHAIN_COUNT = 1024;
constexpr int32_t MAX_STRIKES = 10000;
constexpr int32_t REQUESTS_PER_STRIKE = 10;

/// A bucket found further down its chain than this moves to the front.
constexpr int MAX_RESTING_POSITION = 8;

std::array<rateBucket_t, BUCKET_COUNT> buckets;
std::array<rateBucket_t*, CHAIN_COUNT> chains;
int rotor = 0;

/// Shared by the addresses that are no internet hosts.
rateBucket_t fallbackBucket;

/// When a search last found every bucket busy. None expires within that millisecond, so a flood from ever new
/// addresses costs one search in each and not one for every packet.
std::optional<int32_t> exhaustedAt;

bool IsInternetHost(netAddrType type) { return type == ADR_IPV4 || type == ADR_IPV6; }
Bytes HostOf(const netAddr_t& address) { return IsInternetHost(address.type) ? address.hostBytes() : Bytes(); }

int32_t ChainOf(Bytes host) {
    int32_t sum = 0;
    int32_t weight = 119;
    for (const uint8_t byte : host) sum += weight++ * byte;
    return (sum ^ (sum >> 10) ^ (sum >> 20)) & (CHAIN_COUNT - 1);
}

// Leaves the record's own links stale, so the caller must link it again or overwrite it.
void Unlink(rateBucket_t& bucket) {
    (bucket.prev ? bucket.prev->next : chains[bucket.hash]) = bucket.next;
    if (bucket.next) bucket.next->prev = bucket.prev;
}

void LinkAtFront(rateBucket_t& bucket) {
    bucket.prev = nullptr;
    bucket.next = std::exchange(chains[bucket.hash], &bucket);
    if (bucket.next) bucket.next->prev = &bucket;
}

rateBucket_t* FindBucket(netAddrType type, Bytes host) {
    int position = 0;
    for (rateBucket_t* bucket = chains[ChainOf(host)]; bucket; bucket = bucket->next, ++position) {
        if (!IsInternetHost(bucket->type)) return &fallbackBucket;
        if (bucket->type != type || !std::equal(host.begin(), host.end(), bucket->address.begin())) continue;
        // The search returns right after this move, so changing the links does not disturb the
        // loop.
        if (position > MAX_RESTING_POSITION) {
            Unlink(*bucket);
            LinkAtFront(*bucket);
        }
        return bucket;
    }
    return nullptr;
}

// The product must be less than the time passed: ten requests at a period of 1000 keep a record
// busy at 10000 ms and free it at 10001. Records do not store a period; the caller's decides.
bool HasDrained(const rateBucket_t& bucket, int32_t now, int32_t period) {
    return static_cast<uint32_t>(WrappingMul(period, bucket.count)) <
           static_cast<uint32_t>(WrappingSub(now, bucket.lastTime));
}

/// An unlinked record, or null.
rateBucket_t* ReclaimBucket(int32_t now, int32_t period) {
    if (exhaustedAt == now) return nullptr;
    for (int tries = 0; tries < BUCKET_COUNT; ++tries) {
        // The rotor goes on from where the last search stopped, so the same records are not tried
        // first each time.
        rateBucket_t& bucket = buckets[std::exchange(rotor, (rotor + 1) % BUCKET_COUNT)];
        // An unused record is in no chain. Its null `prev` and zero `hash` would make `Unlink`
        // empty chain 0.
        if (bucket.type == ADR_NONE) return &bucket;
        if (HasDrained(bucket, now, period)) {
            Unlink(bucket);
            return &bucket;
        }
    }
    exhaustedAt = now;
    return nullptr;
}

}  // namespace

void SV_InitRateLimits() {
    buckets.fill({});
    chains.fill(nullptr);
    rotor = 0;
    fallbackBucket = {};
    exhaustedAt.reset();
}

bool SV_RateLimitBucket(LeakyBucket& bucket, int32_t burst, int32_t period) {
    const int32_t now = Sys_ElapsedMsec();
    const int32_t interval = WrappingSub(now, bucket.lastTime);
    const int32_t expired = interval / period;
    // A clock that went back, or more expired periods than requests, leaves an empty bucket and
    // not a negative count.
    if (interval < 0 || bucket.count < expired) {
        bucket = {.lastTime = now, .count = 0};
    } else {
        // The remainder stays on the clock. With a period of 1000, five requests and 2500 ms
        // passed, two expire, three stay, and 500 ms count towards the next. Only the
        // `LeakyBucket` part is assigned, so an address record keeps its host, links and strikes.
        bucket = {.lastTime = WrappingSub(now, interval % period), .count = bucket.count - expired};
    }
    // A dropped request is not counted, so a host that keeps asking still gets one through each
    // period.
    if (bucket.count >= burst) return true;
    ++bucket.count;
    return false;
}

rateBucket_t* SV_AddressBucket(const netAddr_t& address, int32_t period) {
    // A record of no type counts as unused, and must never be in a chain.
    if (address.type == ADR_NONE) return &fallbackBucket;
    const Bytes host = HostOf(address);
    if (rateBucket_t* known = FindBucket(address.type, host)) return known;

    const int32_t now = Sys_ElapsedMsec();
    rateBucket_t* bucket = ReclaimBucket(now, period);
    if (!bucket) return nullptr;
    *bucket = {};
    bucket->lastTime = now;
    bucket->type = address.type;
    std::ranges::copy(host, bucket->address.begin());
    bucket->hash = ChainOf(host);
    LinkAtFront(*bucket);
    return bucket;
}

bool SV_RateLimitAddress(const netAddr_t& address, int32_t burst, int32_t period) {
    rateBucket_t* bucket = SV_AddressBucket(address, period);
    return !bucket || SV_RateLimitBucket(*bucket, burst, period);
}

void SV_RateRefund(const netAddr_t& address, int32_t period) {
    if (rateBucket_t* bucket = SV_AddressBucket(address, period); bucket && bucket->count > 0) --bucket->count;
}

void SV_AddStrike(const netAddr_t& address, int32_t period) {
    rateBucket_t* bucket = SV_AddressBucket(address, period);
    if (!bucket) return;
    bucket->strikes = std::min(bucket->strikes + 1, MAX_STRIKES);
    // Replaces the count. With a burst of 10 and a period of 1000, three strikes set it to 30, and
    // the host waits 21 seconds until it falls to 9.
    bucket->count = REQUESTS_PER_STRIKE * bucket->strikes;
    bucket->lastTime = Sys_ElapsedMsec();
}

void SV_ToxicRefund(const netAddr_t& address, int32_t period) {
    // Only later strikes get milder; the count that the last one set goes on leaking as before.
    if (rateBucket_t* bucket = SV_AddressBucket(address, period); bucket && bucket->strikes > 0) --bucket->strikes;
}
