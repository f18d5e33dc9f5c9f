// Network addresses: comparing them, and reading and writing them as text.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/bytes.h"
#include "base/fixed_string.h"

enum netAddrType : int32_t {
    ADR_NONE,  // Invalid; when resolving, any family.
    ADR_BOT,
    ADR_LOOPBACK,  // The other half of this process.
    ADR_BROADCAST,
    ADR_IPV4,
    ADR_IPV6,
    ADR_MULTICAST6,  // The group of `net_mcast6addr`.
};

/// Also a part of the server cache file.
struct netAddr_t {
    netAddrType type = ADR_NONE;
    union {
        std::array<uint8_t, 16> ipv6{};
        std::array<uint8_t, 4> ipv4;
    };
    uint16_t port = 0;  // In network byte order.
    uint16_t padding = 0;
    uint32_t scopeId = 0;

    uint16_t portNumber() const { return Zx_Swap16(port); }
    void setPortNumber(uint16_t number) { port = Zx_Swap16(number); }

    /// The 4 or 16 bytes of the host; none for the kinds that never leave the process.
    Bytes hostBytes() const {
        if (type == ADR_IPV4 || type == ADR_BROADCAST) return ipv4;
        return type == ADR_IPV6 || type == ADR_MULTICAST6 ? Bytes(ipv6) : Bytes();
    }
};
static_assert(sizeof(netAddr_t) == 28);

enum AddressParseResult : int32_t { ADDRESS_INVALID, ADDRESS_WITH_PORT, ADDRESS_WITH_DEFAULT_PORT };

/// Reads "host", "host:port", "[IPv6]:port" or "localhost"; a port is decimal digits alone, up to 65535.
/// `family` is `ADR_IPV4`, `ADR_IPV6`, or `ADR_NONE` for whichever `net_enabled` prefers. Looking up a name blocks.
/// Failure leaves the type `ADR_NONE`; a host that the resolver does not know is printed.
AddressParseResult NET_ParseAddress(std::string_view text, netAddr_t& address, netAddrType family);

/// The same for a host alone; the port becomes 0.
bool NET_ResolveAddress(std::string_view host, netAddr_t& address, netAddrType family);

using AddressText = FixedString<48>;

/// "loopback", "bot" or the host in numbers; empty for the other kinds.
AddressText NET_AddressToText(const netAddr_t& address);
AddressText NET_AddressToTextWithPort(const netAddr_t& address);

/// Whether the first `bits` bits of the hosts agree. Kinds other than loopback, IPv4 and IPv6 print a complaint and
/// never agree.
bool NET_CompareBaseAdrMask(const netAddr_t& a, const netAddr_t& b, uint32_t bits);
bool NET_CompareBaseAdr(const netAddr_t& a, const netAddr_t& b);
bool NET_CompareAdrAndPort(const netAddr_t& a, const netAddr_t& b);

inline bool NET_IsLoopback(const netAddr_t& address) { return address.type == ADR_LOOPBACK; }
