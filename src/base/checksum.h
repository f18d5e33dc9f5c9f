// CRC-32, MD4 and MD5, as files and peers use them. None is proof against forgery.
#pragma once

#include <array>
#include <cstdint>

#include "base/bytes.h"
#include "base/fixed_string.h"

/// A running MD4 (RFC 1320) or MD5 (RFC 1321), which differ only in how they mix a block. A copy goes on by itself.
class MessageDigest {
public:
    /// The digest's 16 bytes as four little-endian words.
    using Words = std::array<uint32_t, 4>;

    static MessageDigest Md4();
    static MessageDigest Md5();

    MessageDigest& add(Bytes data);
    Words finish() const;

private:
    using Block = std::array<uint32_t, 16>;
    using Mixer = Words (*)(Words, const Block&);

    explicit MessageDigest(Mixer mixer) : mixer_(mixer) {}

    Mixer mixer_;
    Words state_{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
    Block block_{};
    uint64_t length_ = 0;
};

/// The CRC of IEEE 802.3.
uint32_t Com_Crc32(Bytes data);

/// The MD4 digest folded to one word: the checksum of maps and archives.
uint32_t Com_MD4Checksum32(Bytes data);

/// The MD5 digest of `prefix` followed by `data`, as 32 upper-case hexadecimal digits.
FixedString<33> Com_MD5HexDigest(Bytes prefix, Bytes data);
