/*
 * Finds the slot that an operator's command means by its first argument. `SV_SlotByNumber` takes
 * digits alone, while `SV_PlayerByArg` tries a number and then the names. Both print the reason
 * before they return null, so a caller can simply stop.
 */
#include "server/console/arguments.h"

#include <algorithm>
#include <optional>

#include "base/color_code.h"
#include "core/command_args.h"
#include "core/print.h"
#include "server/clients/slots.h"

namespace {

/// None unless the text is all digits. A huge number must not wrap round to somebody's slot.
std::optional<int32_t> SlotNumberIn(std::string_view text) {
    if (text.empty() || !std::ranges::all_of(text, IsDigit)) return std::nullopt;
    // Read as a double and then held within range: 4294967296 would wrap to 0, but becomes the
    // largest `int32_t`, which is no slot.
    return SaturatingCast(ParseDouble(text));
}

bool HasName(const svClient_t& client, std::string_view name) {
    // A copy, because the cleaning edits its argument. With it, `^1Bob` is found as "bob".
    auto plain = client.name;
    return EqualsNoCase(client.name, name) || EqualsNoCase(Zx_strCleanPrintable(plain), name);
}

bool RequirePlayerArgument() {
    if (Cmd_ArgCount() < 2) Com_Print("No player specified.\n");
    return Cmd_ArgCount() >= 2;
}

}  // namespace

bool SV_RequireRunningServer() {
    if (!SV_IsRunning()) Com_Print("Server is not running.\n");
    return SV_IsRunning();
}

svClient_t* SV_SlotByNumber() {
    if (!RequirePlayerArgument()) return nullptr;
    const std::optional<int32_t> number = SlotNumberIn(Cmd_Arg(1));
    svClient_t* client = number ? SV_FindSlot(*number) : nullptr;
    if (!number) {
        Com_Print("Bad slot number: %s\n", Cmd_Arg(1));
    } else if (!client) {
        Com_Print("Bad client slot: %i\n", *number);
    } else if (client->state == CS_FREE) {
        Com_Print("Client %i is not active\n", *number);
    } else {
        return client;
    }
    return nullptr;
}

svClient_t* SV_PlayerByArg() {
    if (!RequirePlayerArgument()) return nullptr;
    const std::string_view wanted = Cmd_Arg(1);
    // Text that is no number becomes -1, for which `SV_FindSlot` gives null. A number without a
    // slot in use falls through to the names, so a player called "77" can be found, but one called
    // "3" is hidden while slot 3 is in use.
    svClient_t* numbered = SV_FindSlot(SlotNumberIn(wanted).value_or(-1));
    if (numbered && numbered->state != CS_FREE) return numbered;
    for (svClient_t& client : svs.slots) {
        // Zombies are passed over here, and of two players with the same name the lower slot wins.
        if (client.isConnected() && HasName(client, wanted)) return &client;
    }
    Com_Print("Player %s is not on the server\n", wanted);
    return nullptr;
}
