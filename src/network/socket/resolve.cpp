/*
 * Translates between the engine's addresses and those of sockets, and turns host names into socket
 * addresses. A lookup gathers all candidates first and then picks one by family, which lets it
 * tell an unknown host from one that has no address of a usable family.
 */
#include "network/socket/resolve.h"

#include "core/cvar.h"
#include "core/print.h"
#include "network/socket/multicast.h"
#include "network/socket/sockets.h"

namespace {

/// Configuration scripts may name hosts before the network has started.
int32_t EnabledBits() {
    // Found by name, because `netVars.enabled` is null until the network's variables are
    // registered.
    const cvar_t* enabled = Cvar_Find("net_enabled");
    return enabled ? enabled->integer : NETF_IPV4 | NETF_IPV6;
}

std::optional<SocketAddress> FirstOfFamily(std::span<const SocketAddress> candidates, AddressFamily family) {
    // Takes the earliest match, which keeps to the resolver's order of preference.
    const auto found = std::ranges::find(candidates, family, &SocketAddress::family);
    if (found == candidates.end()) return std::nullopt;
    return *found;
}

}  // namespace

SocketAddress NET_AddressToSockaddr(const netAddr_t& address) {
    const uint16_t port = address.portNumber();
    const auto [a, b, c, d] = address.ipv4;
    switch (address.type) {
        case ADR_BROADCAST: return {AddressFamily::Ipv4, {255, 255, 255, 255}, port};
        case ADR_IPV4: return {AddressFamily::Ipv4, {a, b, c, d}, port};
        case ADR_IPV6: return {AddressFamily::Ipv6, address.ipv6, port, address.scopeId};
        // The group's address stands in for the one in `address`; only the port is the caller's.
        case ADR_MULTICAST6: return {AddressFamily::Ipv6, NET_MulticastGroup().address, port};
        // `Sys_SendPacket` takes the missing family for a fatal error.
        default: return {};
    }
}

netAddr_t NET_SockaddrToAddress(const SocketAddress& address) {
    if (address.family == AddressFamily::None) return {};
    netAddr_t result{.type = address.family == AddressFamily::Ipv4 ? ADR_IPV4 : ADR_IPV6, .scopeId = address.scopeId};
    // Copied whole for either family; an IPv4 host fills just the first four bytes.
    result.ipv6 = address.host;
    result.setPortNumber(address.port);
    return result;
}

std::optional<SocketAddress> NET_ChooseAddress(std::span<const SocketAddress> candidates, AddressFamily family,
                                               int32_t enabledBits) {
    // A given family overrides the bits, so such callers may pass 0 for them.
    if (family != AddressFamily::None) return FirstOfFamily(candidates, family);
    const auto ipv4 = enabledBits & NETF_IPV4 ? FirstOfFamily(candidates, AddressFamily::Ipv4) : std::nullopt;
    const auto ipv6 = enabledBits & NETF_IPV6 ? FirstOfFamily(candidates, AddressFamily::Ipv6) : std::nullopt;
    // With both families found, bits 3 give IPv4 and bits 7 give IPv6. With bits 2 the IPv4
    // candidate was never considered, so IPv6 wins without being preferred. If neither was found,
    // the empty `ipv4` is the result.
    return ipv6 && (!ipv4 || enabledBits & NETF_PREFER_IPV6) ? ipv6 : ipv4;
}

std::optional<SocketAddress> Sys_StringToSockaddr(std::string_view host, AddressFamily family) {
    const std::vector<SocketAddress> candidates = Sys_ResolveHost(host, family);
    if (candidates.empty()) {
        const bool unknown = Sys_LastSocketError() == SocketError::HostNotFound;
        Com_Print("%s: Error resolving %s: %s\n", "Sys_StringToSockaddr", host,
                  unknown ? "Unknown host." : Sys_ResolverErrorText());
        return std::nullopt;
    }
    const std::optional<SocketAddress> chosen = NET_ChooseAddress(candidates, family, EnabledBits());
    // Happens, for instance, when `net_enabled` is 1 and the host has only IPv6 addresses.
    if (!chosen) {
        Com_Print("%s: Error resolving %s: No address of required type found.\n", "Sys_StringToSockaddr", host);
    }
    return chosen;
}
