/*
 * Keeps a pool of coloured polygons that are filled by number and handed to a drawing callback.
 * Number 0 is not given out, so it can stand for failure. Lines use the same entries: they are
 * taken without points and receive four corners later. Without a pool, IsPolygon refuses every
 * number, which turns the calls that take one into no-ops.
 */
#include "server/bots/debug_polygons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "api/botlib.h"
#include "core/cvar.h"
#include "core/zone.h"
#include "server/bots/library.h"
#include "server/clients/slots.h"

namespace {

constexpr float LINE_HALF_WIDTH = 2;

/// The bits that the library's test hook receives.
constexpr int DEBUG_ATTACKING = 1;
constexpr int DEBUG_REACHABILITY = 2;
constexpr int DEBUG_GROUND_ONLY = 4;

struct bot_debug_polygon_t {
    bool inUse;
    int32_t color;
    // Entries of `points` from here on may be left over from an earlier use.
    std::size_t pointCount;
    std::array<Vec3, MAX_DEBUG_POLYGON_POINTS> points;
};

std::span<bot_debug_polygon_t> pool;

bool IsPolygon(int32_t number) { return number >= 1 && number < std::ssize(pool); }

// The copy has no bounds check, so callers must pass no more than `MAX_DEBUG_POLYGON_POINTS`.
void Store(bot_debug_polygon_t& polygon, int32_t color, std::span<const Vec3> points) {
    polygon.inUse = true;
    polygon.color = color;
    polygon.pointCount = points.size();
    std::ranges::copy(points, polygon.points.begin());
}

/// Lets the library draw what surrounds the first player.
void RunLibraryTestHook(const botlib_api_t& library) {
    const svClient_t* viewer = SV_FindSlot(0);
    const gameEntity_t* entity = viewer ? viewer->gameEntity : nullptr;
    // The button bit goes to the library unshifted. Attack held with `bot_reachability` on and
    // `bot_groundonly` off gives 3.
    int bits = viewer ? viewer->lastUsercmd.buttons & DEBUG_ATTACKING : 0;
    if (Cvar_Get("bot_reachability", "0", 0)->enabled()) bits |= DEBUG_REACHABILITY;
    if (Cvar_Get("bot_groundonly", "1", 0)->enabled()) bits |= DEBUG_GROUND_ONLY;
    library.BotLibSetVar("bot_highlightarea", Cvar_Get("bot_highlightarea", "0", 0)->string);
    library.BotLibTestHook(bits, "", entity ? entity->linkOrigin : Vec3{}, entity ? entity->linkAngles : Vec3{});
}

}  // namespace

void SV_AllocateDebugPolygons(int32_t count) {
    // The pool is emptied before its memory is freed, so it does not refer to a freed block.
    if (!pool.empty()) Z_Free(std::exchange(pool, {}).data());
    if (count >= 1) pool = Z_NewArray<bot_debug_polygon_t>(count);
}

int32_t SV_BotDebugPolygonNew(int32_t color, std::span<const Vec3> points) {
    if (points.size() > MAX_DEBUG_POLYGON_POINTS) return 0;
    // Gives the lowest free number. The loop also ends at once when there is no pool.
    for (int32_t number = 1; IsPolygon(number); ++number) {
        if (pool[number].inUse) continue;
        Store(pool[number], color, points);
        return number;
    }
    return 0;
}

void SV_BotDebugPolygonFree(int32_t number) {
    if (IsPolygon(number)) pool[number].inUse = false;
}

// Until its points are set, the line is in use with none and is drawn as an empty polygon.
int32_t SV_BotDebugLineNew() { return SV_BotDebugPolygonNew(0, {}); }

void SV_BotDebugLineSet(int32_t number, Vec3 start, Vec3 end, int32_t color) {
    if (!IsPolygon(number)) return;
    const Vec3 direction = Normalized(end - start);
    // A nearly vertical line has almost no horizontal direction to turn into a side, so the x axis
    // is used.
    const bool upright = std::abs(direction.z) > 0.99f;
    // Horizontal and at right angles to the line: direction (1, 0, 0) gives (0, -2, 0), for a
    // ribbon 4 units wide.
    const Vec3 side = LINE_HALF_WIDTH * (upright ? Vec3{1, 0, 0} : Normalized({direction.y, -direction.x, 0}));
    // The corners run around the outline; swapping the last two would make the ribbon cross
    // itself.
    Store(pool[number], color, std::array{start + side, start - side, end - side, end + side});
}

void SV_RenderBotDebugPolys(DebugPolygonDrawer draw) {
    if (pool.empty()) return;
    const botlib_api_t* library = SV_BotLibrary();
    // Runs before the loop, so that polygons the hook adds are drawn in the same pass.
    if (Cvar_Get("bot_debug", "0", 0)->enabled() && SV_BotsEnabled() && library) RunLibraryTestHook(*library);
    for (const bot_debug_polygon_t& polygon : pool) {
        if (polygon.inUse) draw(polygon.color, std::span(polygon.points).first(polygon.pointCount));
    }
}
