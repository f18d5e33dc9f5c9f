/*
 * Looks up the country of an IPv4 address by binary search in a table of ranges, and adds it to
 * the announcements that the game module queues for a new player. A lookup loads the table when
 * needed, and its entries are used only after CheckRanges has found them in order, which the
 * search relies on. An ArrivalNotices has to be built before the module is called, so that
 * addCountryOf can tell new commands from older ones.
 */
#include "server/clients/country.h"

#include <algorithm>
#include <vector>

#include "base/text.h"
#include "core/print.h"
#include "core/zone.h"
#include "filesystem/file.h"
#include "network/local_addresses.h"
#include "server/clients/slots.h"

namespace {

/// The file holds all ranges, as two big-endian addresses each, and then all codes.
constexpr std::string_view TABLE_FILE = "ip4db.dat";
// An entry takes 10 bytes in all: a file of 30 bytes holds 3 entries, as 24 bytes of addresses and
// then 6 of codes.
constexpr int RANGE_BYTES = 8;
constexpr int CODE_BYTES = 2;

struct CountryRange {
    uint32_t first;
    uint32_t last;
    std::array<char, CODE_BYTES> code;
};

struct CountryTable {
    bool wasRead = false;            // Also when its entries proved bad.
    std::span<CountryRange> ranges;  // A zone block, in ascending order.
};
CountryTable table;

std::vector<CountryRange> ReadRanges(Bytes contents) {
    std::vector<CountryRange> ranges(contents.size() / (RANGE_BYTES + CODE_BYTES));
    ByteReader reader(contents);
    for (CountryRange& range : ranges) {
        range.first = reader.u32BigEndian();
        range.last = reader.u32BigEndian();
    }
    for (CountryRange& range : ranges) range.code = reader.read<decltype(range.code)>();
    return ranges;
}

bool CheckRanges(std::span<const CountryRange> ranges) {
    uint32_t previousLast = 0;
    for (const CountryRange& range : ranges) {
        // Ranges include both ends and must not overlap: after 10..20, a range from 21 passes and
        // one from 20 does not. The test for 0 lets the first range begin at address 0.
        const bool isInOrder = range.first <= range.last && (previousLast == 0 || range.first > previousLast);
        if (!isInOrder || !std::ranges::all_of(range.code, IsUpper)) {
            Com_Print("^3invalid ip4db entry #%i: range=[%08x..%08x], tld=%c%c\n", &range - ranges.data(), range.first,
                      range.last, range.code[0], range.code[1]);
            return false;
        }
        previousLast = range.last;
    }
    return true;
}

void SV_LoadIP4DB() {
    const ScopedFile file(FS_SV_FOpenFileRead(TABLE_FILE));
    if (!file) return;
    if (file.length() % (RANGE_BYTES + CODE_BYTES) != 0) {
        return Com_DevPrint("%s(%s): invalid file size %i\n", "SV_LoadIP4DB", TABLE_FILE, file.length());
    }
    // What cannot be read stays zero, which makes a bad entry.
    std::vector<uint8_t> contents(file.length());
    FS_Read(contents, file.handle());
    // Set before the check, so that a file with bad entries is not read again at each lookup. A
    // missing file, or one of the wrong size, has returned above and is tried again.
    table.wasRead = true;

    const std::vector<CountryRange> ranges = ReadRanges(contents);
    if (!CheckRanges(ranges)) return;
    if (!ranges.empty()) table.ranges = Z_NewArray<CountryRange>(std::ssize(ranges));
    std::ranges::copy(ranges, table.ranges.begin());
    Com_Print("ip4db: %i entries loaded\n", ranges.size());
}

/// False for a command that announces nobody.
bool AddCountry(ReliableCommands::Command& command, const svClient_t& newcomer) {
    constexpr std::string_view ENDING = "connected\n\"";
    constexpr std::size_t LONGEST_NOTICE = 512;
    if (command.length() > LONGEST_NOTICE || !command.view().ends_with(ENDING)) return false;
    // The new ending has a bracket before the line break, so a rewritten command no longer matches
    // and cannot be extended twice.
    command.truncate(command.length() - ENDING.size());
    command += newcomer.tld.empty()
                   ? Com_FormatTemp("^7connected (%s)\n\"", newcomer.countryName)
                   : Com_FormatTemp("^7connected (^1%s^7, %s)\n\"", newcomer.tld, newcomer.countryName);
    return true;
}

}  // namespace

CountryCode SV_CountryOf(const netAddr_t& address) {
    // Comes before the type test, so that local addresses of other types get "**" too.
    if (NET_AddressIsLocalNetwork(address)) return CountryCode("**");
    if (address.type != ADR_IPV4) return {};
    if (!table.wasRead) SV_LoadIP4DB();
    const uint32_t number = ByteReader(address.ipv4).u32BigEndian();
    // Finds the first range that ends at or after the address, which may still lie in the gap
    // before it. With 10..20 and 30..40, both 25 and 35 find 30..40, but 25 is below its start and
    // stays unknown.
    const auto range = std::ranges::lower_bound(table.ranges, number, {}, &CountryRange::last);
    return range != table.ranges.end() && range->first <= number ? CountryCode(TerminatedText(range->code))
                                                                 : CountryCode();
}

void SV_FreeCountryTable() {
    if (!table.ranges.empty()) Z_Free(table.ranges.data());
    table = {};
}

ArrivalNotices::ArrivalNotices() {
    std::ranges::transform(svs.slots, sequencesBefore_.begin(), &svClient_t::reliableSequence);
}

void ArrivalNotices::addCountryOf(const svClient_t& newcomer) const {
    // Older commands may have been sent, and their texts are keys that both ends must agree on.
    for (svClient_t& client : svs.slots) {
        // The saved number belongs to a command queued earlier, so the loop steps before it looks:
        // saved 7 and current 9 examine 8 and 9. Testing for inequality still works when the
        // numbers wrap.
        for (int32_t sequence = sequencesBefore_[SV_ClientNumber(client)]; sequence != client.reliableSequence;) {
            sequence = WrappingAdd(sequence, 1);
            if (AddCountry(client.reliableCommands[sequence], newcomer)) break;
        }
    }
}
