/*
 * Prints the status table and the table of countries. Each first walks the slots in use to size
 * its columns and then walks them again to print the rows, so both walks must pass over the same
 * slots. Names are measured without their colour escapes and padded by hand. The country table is
 * produced row by row for a visitor, which lets one function serve both the console and a remote
 * client.
 */
#include "server/console/player_tables.h"

#include <algorithm>

#include "base/color_code.h"
#include "core/print.h"
#include "network/out_of_band.h"
#include "server/clients/slots.h"
#include "server/console/arguments.h"
#include "server/game/entities.h"
#include "server/variables.h"

namespace {

/// The rows that one "print" packet carries.
constexpr std::size_t MAX_PACKET_TEXT = 1386;

/// Colour escapes take no room.
int NameWidth(const svClient_t& client) {
    // A copy, because stripping the colours edits its argument.
    auto name = client.name;
    return static_cast<int>(Zx_strStripColors(name).size());
}

int AddressWidth(const svClient_t& client) {
    return static_cast<int>(NET_AddressToText(client.netchan.remoteAddress).length());
}
int CountryWidth(const svClient_t& client) { return static_cast<int>(client.countryName.size()); }

int ColumnWidth(std::string_view heading, int (*widthOf)(const svClient_t&)) {
    // Starting from the heading keeps the column at least that wide, even with no players.
    int width = static_cast<int>(heading.size());
    for (const svClient_t& client : svs.slots) {
        if (client.state != CS_FREE) width = std::max(width, widthOf(client));
    }
    return width;
}

FixedString<64> Dashes(int count) {
    FixedString<64> dashes;
    // A count beyond the capacity gives a shorter line of dashes and does not run past the buffer.
    std::ranges::fill(dashes.buffer().first(std::min<std::size_t>(count, dashes.capacity())), '-');
    return dashes;
}

FixedString<8> PingCell(const svClient_t& client) {
    switch (client.state) {
        case CS_PRIMED: return FixedString<8>("PRM ");
        case CS_CONNECTED: return FixedString<8>("CON ");
        case CS_ZOMBIE: return FixedString<8>("ZMB ");
        // The other states show a number, held to `MAX_PING` so that a huge ping does not spread
        // the row.
        default: return Formatted<8>("%4i ", std::min(client.ping, MAX_PING));
    }
}

// A row is a temporary that ends when `visit` returns, so the visitor must print or copy it at
// once.
void ForEachLocationRow(FunctionRef<void(std::string_view row)> visit) {
    const int nameWidth = ColumnWidth("Name", NameWidth);
    visit("\n");
    visit(Formatted<128>("ID %-*s CC Country\n", nameWidth, "Name"));
    visit(Formatted<128>("-- %s -- %s\n", Dashes(nameWidth), Dashes(ColumnWidth("Country", CountryWidth))));
    for (const svClient_t& client : svs.slots) {
        if (client.state == CS_FREE) continue;
        // A width given to the name itself would count its colour escapes. So an empty string is
        // padded by what is missing: `^1Bob` shows 3 characters, and in a column of 8 it is
        // followed by 5 blanks. The `^7` then keeps the name's colour from running into the next
        // column.
        visit(Formatted<256>("%2i %s%-*s^7 %2s %s\n", SV_ClientNumber(client), client.name,
                             nameWidth - NameWidth(client), "", client.tld, client.countryName));
    }
}

}  // namespace

void SV_Status_f() {
    if (!SV_RequireRunningServer()) return;
    const int nameWidth = ColumnWidth("name", NameWidth);
    const int addressWidth = ColumnWidth("address", AddressWidth);
    Com_Print("map: %s\n", svVars.mapname->string);
    Com_Print("cl score ping %-*s %-*s rate\n", nameWidth, "name", addressWidth, "address");
    Com_Print("-- ----- ---- %s %s -----\n", Dashes(nameWidth), Dashes(addressWidth));
    for (const svClient_t& client : svs.slots) {
        if (client.state == CS_FREE) continue;
        // The name is padded as in the location rows. The address has no colour escapes and can
        // take its column's width directly.
        Com_Print("%2i %5i %s%s%*s^7 %-*s %5i\n", SV_ClientNumber(client), SV_PlayerScore(client), PingCell(client),
                  client.name, nameWidth - NameWidth(client), "", addressWidth,
                  NET_AddressToText(client.netchan.remoteAddress), client.rate);
    }
    Com_Print("\n");
}

void SV_PrintLocations(const svClient_t* receiver) {
    if (!receiver) return ForEachLocationRow([](std::string_view row) { Com_PrintText(row); });

    // The extra character is for the terminator.
    FixedString<MAX_PACKET_TEXT + 1> rows;
    const auto flush = [&] {
        NET_SendOOBText(NETSIDE_SERVER, receiver->netchan.remoteAddress, "print\n%s", rows);
        rows.clear();
    };
    ForEachLocationRow([&](std::string_view row) {
        // Sends what is held before a row that would not fit, so no row is split between packets:
        // with 1360 characters held, a row of 40 would make 1400, so the 1360 go first. The
        // "print" prefix is not counted.
        if (rows.length() + row.size() > MAX_PACKET_TEXT) flush();
        rows += row;
    });
    // The last row is still waiting, since sending happens only ahead of a row that does not fit.
    flush();
}
