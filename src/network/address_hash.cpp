#include "network/address_hash.h"

#include <array>

#include "base/checksum.h"
#include "core/random.h"

namespace {

/// Two nested digests, as in an HMAC, each of which has taken in half of the key.
MessageDigest inner = MessageDigest::Md5();
MessageDigest outer = MessageDigest::Md5();

}  // namespace

void Com_InitAddressHashKey() {
    std::array<uint8_t, ADDRESS_HASH_KEY_BYTES> key;
    Com_RandomBytes(key);
    Com_SetAddressHashKey(key);
}

void Com_SetAddressHashKey(std::span<const uint8_t, ADDRESS_HASH_KEY_BYTES> key) {
    inner = MessageDigest::Md5().add(key.first(key.size() / 2));
    outer = MessageDigest::Md5().add(key.last(key.size() / 2));
}

uint32_t Com_AddressHash(const netAddr_t& address, int32_t value) {
    const MessageDigest::Words innerDigest =
        MessageDigest(inner).add(address.hostBytes()).add(BytesOf(address.port)).add(BytesOf(value)).finish();
    return MessageDigest(outer).add(BytesOf(innerDigest)).finish()[0];
}
