/*
 * Keeps a fixed table of this machine's addresses with their netmasks and judges whether a peer is
 * near. A scan empties the table, resolves the host's name, records each result and prints the
 * list. The locality test then compares an address with the constant private ranges and with
 * whatever the table holds at that moment.
 */
#include "network/local_addresses.h"

#include <array>

#include "core/print.h"
#include "network/socket/resolve.h"

namespace {

constexpr std::size_t MAX_LOCAL_ADDRESSES = 32;

struct localAddress_t {
    netAddr_t address;
    netAddr_t netmask;
};

std::array<localAddress_t, MAX_LOCAL_ADDRESSES> localAddresses;
// Entries below this count are valid; those above may be left over from an earlier scan.
std::size_t localAddressCount = 0;

/// Each is told by its first two bytes.
struct PrivateRange {
    netAddrType type;
    uint16_t prefix;
    // How many leading bits of `prefix` must match, at most 16.
    int bits;
};
// 172 << 8 | 16 with 12 bits covers second bytes 16 to 31.
constexpr std::array<PrivateRange, 6> PRIVATE_RANGES{{
    {ADR_IPV4, 10 << 8, 8},
    {ADR_IPV4, 172 << 8 | 16, 12},
    {ADR_IPV4, 192 << 8 | 168, 16},
    {ADR_IPV4, 127 << 8, 8},
    {ADR_IPV6, 0xFE80, 10},
    {ADR_IPV6, 0xFC00, 7},
}};

std::span<const localAddress_t> LocalAddresses() { return std::span(localAddresses).first(localAddressCount); }

bool IsWithin(const netAddr_t& address, const PrivateRange& range) {
    const uint16_t leading = ByteReader(address.hostBytes()).u16BigEndian();
    // For 172.20 the XOR with 172.16 is 0x0004, and shifting by 16 - 12 gives 0, a match. For
    // 172.32 it is 0x0030, which leaves 3.
    return address.type == range.type && (leading ^ range.prefix) >> (16 - range.bits) == 0;
}

bool IsWithin(const netAddr_t& address, const localAddress_t& network) {
    if (address.type != network.address.type) return false;
    for (std::size_t i = 0; i < address.hostBytes().size(); ++i) {
        // Only bits set in the netmask count: under a mask byte of 0xF0, 0x12 and 0x1F match.
        if ((address.ipv6[i] ^ network.address.ipv6[i]) & network.netmask.ipv6[i]) return false;
    }
    return true;
}

}  // namespace

void NET_ScanLocalAddresses() {
    // Emptied before the name lookup, so a failed lookup leaves no old entries behind.
    localAddressCount = 0;
    const std::optional<std::string> hostName = Sys_HostName();
    if (!hostName) return;
    Com_Print("Hostname: %s\n", *hostName);

    for (const SocketAddress& found : Sys_ResolveHost(*hostName, AddressFamily::None)) {
        const netAddr_t address = NET_SockaddrToAddress(found);
        netAddr_t netmask{.type = address.type};
        // With every mask bit set, such an entry matches only the very same address.
        netmask.ipv6.fill(0xFF);
        NET_RecordLocalAddress(address, netmask);
    }
    NET_PrintLocalAddresses();
}

void NET_RecordLocalAddress(const netAddr_t& address, const netAddr_t& netmask) {
    if (localAddressCount < localAddresses.size()) localAddresses[localAddressCount++] = {address, netmask};
}

void NET_PrintLocalAddresses() {
    for (const localAddress_t& local : LocalAddresses()) {
        if (local.address.type == ADR_IPV4) Com_Print("IP: %s\n", NET_AddressToText(local.address));
        if (local.address.type == ADR_IPV6) Com_Print("IP6: %s\n", NET_AddressToText(local.address));
    }
}

bool NET_AddressIsLocalNetwork(const netAddr_t& address) {
    // Generic, so that each element type picks its own `IsWithin`.
    const auto holdsAddress = [&](const auto& network) { return IsWithin(address, network); };
    return NET_IsLoopback(address) || std::ranges::any_of(PRIVATE_RANGES, holdsAddress) ||
           std::ranges::any_of(LocalAddresses(), holdsAddress);
}
