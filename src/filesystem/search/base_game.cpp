#include "filesystem/search/base_game.h"

#include <array>
#include <bitset>
#include <optional>

#include "base/text.h"
#include "core/error.h"
#include "filesystem/locations.h"
#include "filesystem/search/search_path.h"
#include "filesystem/variables.h"

namespace {

constexpr std::string_view DEMO_GAME = "demovx";

/// The pack checksums of the released archives: the sample game's, as its content generator makes them. Each release
/// of the game's data enters its own; no demo has been released.
constexpr int32_t NOT_COMPARED = 0;
constexpr std::array<int32_t, BASE_GAME_PAKS> RELEASE_SUMS{
    1661243537, 174070897, 1949689194, 1483580879, 673131217, 1852150199, -2037477982, -836983436, 1576739979,
};
constexpr int32_t DEMO_SUM = NOT_COMPARED;

using PakSet = std::bitset<BASE_GAME_PAKS>;

void FS_PrintSearchPaths() {
    Com_Print("\nSearch paths:\n");
    for (const fsPak_t* pak : FS_SearchedPaks()) Com_Print(" * %s\n", pak->osPath);
}

/// The N of an archive "pakN" of the game.
std::optional<int> NumberOf(const fsPak_t& pak, std::string_view game) {
    const std::string_view name = pak.baseName;
    if (!EqualsNoCase(pak.gameName, game) || name.size() != 4 || !StartsWithNoCase(name, "pak")) return std::nullopt;
    const int number = name.back() - '0';
    return IsIndex(number, BASE_GAME_PAKS) ? std::optional(number) : std::nullopt;
}

void CompareWithRelease(const fsPak_t& pak, int number) {
    if (RELEASE_SUMS[number] == NOT_COMPARED || RELEASE_SUMS[number] == pak.sum) return;
    FS_PrintSearchPaths();
    if (number == 0) {
        Com_Print("^3WARNING: pak0.pk3 is not the released one. Copy it from your game again.\n");
    } else {
        Com_Print("^3WARNING: pak%d.pk3 is not the released one. Install the latest update again.\n", number);
    }
}

void ReportMissing(const PakSet& found) {
    FS_PrintSearchPaths();
    if (!found[0]) Com_Print("\npak0.pk3 is missing. Copy it from your game.\n");
    if (!PakSet(found).set(0).all()) Com_Print("\nSome of pak1.pk3 to pak8.pk3 are missing. Install the update.\n");
    Com_Print(
        "\n\nAlso check that your Vx executable is in\nthe correct place and that every file\n"
        "in the %s directory is present and readable.\n",
        BASE_GAME);

    const std::string_view game = fsVars.game->string;
    if (game.empty() || EqualsNoCase(game, BASE_GAME) || EqualsNoCase(game, EXPANSION_GAME)) {
        Com_RaiseError(ERR_FATAL, "The base game's archives are incomplete");
    }
}

}  // namespace

void FS_CheckBaseGame() {
    if (!EqualsNoCase(FS_BaseGameName(), BASE_GAME) && !EqualsNoCase(FS_BaseGameName(), DEMO_GAME)) return;
    bool hasDemo = false;
    PakSet found;
    for (const fsPak_t* pak : FS_SearchedPaks()) {
        if (NumberOf(*pak, DEMO_GAME) == 0) {
            hasDemo = true;
            if (DEMO_SUM != NOT_COMPARED && pak->sum == DEMO_SUM) Com_Print("Running on the demo's game data.\n");
        } else if (const std::optional<int> number = NumberOf(*pak, BASE_GAME)) {
            found.set(*number);
            CompareWithRelease(*pak, *number);
        }
    }
    if (!hasDemo && !found.all()) ReportMissing(found);
}
