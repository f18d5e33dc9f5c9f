/*
 * Turns text into network addresses and back, and compares addresses. Parsing splits the text into
 * host and port, checks both parts and only then asks the resolver, so malformed text costs no
 * lookup. All comparisons go through `NET_CompareBaseAdrMask`, which demands equal types before it
 * looks at any host bytes.
 */
#include "network/address.h"

#include <charconv>
#include <optional>

#include "base/limits.h"
#include "base/text.h"
#include "core/print.h"
#include "network/protocol.h"
#include "network/socket/resolve.h"

namespace {

struct HostAndPort {
    std::string_view host;
    std::optional<std::string_view> port;
};

/// None when the text is no address at all: a bracket left open, or anything but a port after the one that closes,
/// which would otherwise be dropped, leading to the default port of a host that the text may not mean.
std::optional<HostAndPort> SplitOffPort(std::string_view text) {
    const bool bracketed = text.starts_with('[');
    if (bracketed) text.remove_prefix(1);
    // Two colons without a bracket mean a bare IPv6 host, which cannot carry a port. "[::1]:80"
    // loses its bracket, ends its host at index 3 and leaves ":80"; "host:80" has one colon, ends
    // its host at index 4 and leaves the same.
    const bool isIpv6 = bracketed || Zx_strCharOccurrences(text, ':') >= 2;

    const std::size_t hostEnd = text.find(isIpv6 ? ']' : ':');
    if (bracketed && hostEnd == std::string_view::npos) return std::nullopt;
    const std::string_view host = text.substr(0, hostEnd);
    // The start may lie one past the end: "::1" has no closing bracket, so the host is all 3
    // characters and the start is 4. `substr` would throw there.
    const std::string_view rest = TextFrom(text, host.size() + (isIpv6 ? 1 : 0));
    if (rest.empty()) return HostAndPort{host, std::nullopt};
    if (!rest.starts_with(':')) return std::nullopt;
    return HostAndPort{host, rest.substr(1)};
}

/// Only digits, naming one of the 65536 ports: a number cut to 16 bits, or one that trails letters, would lead
/// somewhere other than where the text says. 0 passes, and "connect" takes it for the default.
std::optional<uint16_t> ParsePort(std::string_view text) {
    uint16_t port = 0;
    // `from_chars` reports an error for "65536" and for empty text, so "host:" is refused and does
    // not get the default port. For "80x" it stops early, which the test of `end` catches.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return port;
}

bool IsInternet(const netAddr_t& address) { return address.type == ADR_IPV4 || address.type == ADR_IPV6; }

bool HaveSamePrefix(Bytes a, Bytes b, uint32_t bits) {
    // The cap lets a caller pass any large number of bits to mean the whole host.
    const std::size_t wholeBytes = std::min<std::size_t>(bits / 8, a.size());
    if (!std::ranges::equal(a.first(wholeBytes), b.first(wholeBytes))) return false;
    // For 20 bits, two whole bytes have matched and the third is shifted by 4, which leaves its
    // upper half to compare. For 16 bits the shift is 8, which always gives 0. The size test comes
    // first because there is no further byte once the whole host has matched.
    return wholeBytes == a.size() || (a[wholeBytes] ^ b[wholeBytes]) >> (8 - bits % 8) == 0;
}

}  // namespace

AddressParseResult NET_ParseAddress(std::string_view text, netAddr_t& address, netAddrType family) {
    if (text == "localhost") {
        address = {.type = ADR_LOOPBACK};
        return ADDRESS_WITH_PORT;
    }
    const std::optional<HostAndPort> split = SplitOffPort(text.substr(0, MAX_STRING_CHARS - 1));
    const auto [host, portText] = split.value_or(HostAndPort{});
    const std::optional<uint16_t> port = portText ? ParsePort(*portText) : NET_DEFAULT_PORT;
    if (!split || !port) {
        address = {};
        return ADDRESS_INVALID;
    }
    if (!NET_ResolveAddress(host, address, family)) return ADDRESS_INVALID;
    // Set after resolving, which overwrites the entire address, port included.
    address.setPortNumber(*port);
    return portText ? ADDRESS_WITH_PORT : ADDRESS_WITH_DEFAULT_PORT;
}

bool NET_ResolveAddress(std::string_view host, netAddr_t& address, netAddrType family) {
    const AddressFamily wanted = family == ADR_IPV4   ? AddressFamily::Ipv4
                                 : family == ADR_IPV6 ? AddressFamily::Ipv6
                                                      : AddressFamily::None;
    const std::optional<SocketAddress> found = Sys_StringToSockaddr(host, wanted);
    // Assigned on failure too, so that no earlier address survives in the caller's variable.
    address = found ? NET_SockaddrToAddress(*found) : netAddr_t{};
    return found.has_value();
}

AddressText NET_AddressToText(const netAddr_t& address) {
    AddressText text;
    if (address.type == ADR_LOOPBACK) text = "loopback";
    if (address.type == ADR_BOT) text = "bot";
    if (IsInternet(address)) Sys_FormatHost(NET_AddressToSockaddr(address), text);
    return text;
}

AddressText NET_AddressToTextWithPort(const netAddr_t& address) {
    const AddressText host = NET_AddressToText(address);
    if (address.type == ADR_IPV4) return Formatted<sizeof(AddressText)>("%s:%hu", host, address.portNumber());
    // The brackets keep the port's colon apart from those of the host, in the form that
    // `SplitOffPort` takes apart again.
    if (address.type == ADR_IPV6) return Formatted<sizeof(AddressText)>("[%s]:%hu", host, address.portNumber());
    return host;
}

bool NET_CompareBaseAdrMask(const netAddr_t& a, const netAddr_t& b, uint32_t bits) {
    // `HaveSamePrefix` relies on this: equal types give hosts of equal length.
    if (a.type != b.type) return false;
    if (IsInternet(a)) return HaveSamePrefix(a.hostBytes(), b.hostBytes(), bits);
    if (!NET_IsLoopback(a)) Com_Print("%s: bad address type\n", "NET_CompareBaseAdrMask");
    return NET_IsLoopback(a);
}

bool NET_CompareBaseAdr(const netAddr_t& a, const netAddr_t& b) { return NET_CompareBaseAdrMask(a, b, UINT32_MAX); }

bool NET_CompareAdrAndPort(const netAddr_t& a, const netAddr_t& b) {
    // Both ports are in network order, so they compare without swapping. For loopback the port is
    // ignored.
    return NET_CompareBaseAdr(a, b) && (!IsInternet(a) || a.port == b.port);
}
