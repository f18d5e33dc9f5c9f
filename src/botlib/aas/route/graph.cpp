/*
 * Turns the world's reachabilities, clusters and portals into flat tables that can be looked up by
 * index. They hold the ways into each area, the times from each entrance to each exit, the worst
 * such time of each portal, the area behind each cluster number, and the areas passed in mid-air.
 * The build steps run in a fixed order, as the times are laid out by the entrances and the portal
 * times are read from them. If a step fails, everything is freed. The lookups check no ranges
 * themselves, so they need a built graph and valid numbers.
 */
#include "botlib/aas/route/graph.h"

#include <vector>

#include "botlib/aas/route/routing.h"
#include "botlib/aas/trace.h"
#include "botlib/aas/world.h"

namespace {

constexpr int MAX_CROSSED_AREAS = 32;

/// A stretch of one of the graph's shared tables.
struct Stretch {
    // While the entrances are being built, this is the end of the part not yet filled.
    int32_t first;
    int32_t count;
};

struct RouteArea {
    Stretch entrances;
    int32_t firstTime;  // Its times form a row for each exit, with a column for each entrance.
};

struct {
    AasLump<RouteArea> areas;
    AasLump<RouteEntrance> entrances;
    AasLump<uint16_t> times;
    AasLump<uint16_t> portalWorstTimes;
    AasLump<int32_t> firstSlots;  // By cluster.
    AasLump<int32_t> slotAreas;
    AasLump<Stretch> crossings;  // By reachability.
    AasLump<int32_t> crossedAreas;
} graph;

// The entrances, times and portal times all take an area's exits through this cut, so their counts
// and exit numbers agree.
std::span<const aas_reachability_t> RoutedExits(int area) {
    const auto exits = AAS_AreaReachabilities(area);
    return exits.first(std::min<std::size_t>(exits.size(), MAX_ROUTED_REACHABILITIES));
}

/// Returns how many entrances there are in all.
int CountEntrances() {
    int total = 0;
    for (int area = 1; area < aasworld.areas.size(); ++area) {
        if (aasworld.settings[area].reachCount > MAX_ROUTED_REACHABILITIES) {
            BotPrint(BOTPRINT_WARNING, "area %d has more than %d reachabilities\n", area, MAX_ROUTED_REACHABILITIES);
        }
        for (const aas_reachability_t& reach : RoutedExits(area)) ++graph.areas[reach.area].entrances.count;
        total += static_cast<int>(RoutedExits(area).size());
    }
    return total;
}

/// Each area's stretch fills from its end. That order decides between routes of equal time.
bool BuildEntrances() {
    // The order matters: counting the entrances writes into the area records, which must exist by
    // then.
    if (!graph.areas.reset(aasworld.areas.size()) || !graph.entrances.reset(CountEntrances())) return false;
    int end = 0;
    // Sets each `first` to the end of its stretch. Counts of 2, 0 and 3 give 2, 2 and 5; the loop
    // below steps back before each write, which leaves the true starts 0, 2 and 2.
    for (RouteArea& area : graph.areas) area.entrances.first = end += area.entrances.count;

    for (int area = 1; area < aasworld.areas.size(); ++area) {
        for (uint8_t exit = 0; const aas_reachability_t& reach : RoutedExits(area)) {
            graph.entrances[--graph.areas[reach.area].entrances.first] = {aasworld.settings[area].firstReach + exit,
                                                                          area, AAS_TravelTypeFlag(reach.travelType),
                                                                          reach.travelTime, exit};
            ++exit;
        }
    }
    return true;
}

bool BuildInAreaTimes() {
    int64_t total = 0;
    for (int area = 1; area < aasworld.areas.size(); ++area) {
        total += std::ssize(RoutedExits(area)) * graph.areas[area].entrances.count;
    }
    if (!graph.times.reset(total)) return false;

    int next = 0;
    for (int area = 1; area < aasworld.areas.size(); ++area) {
        graph.areas[area].firstTime = next;
        for (const aas_reachability_t& exit : RoutedExits(area)) {
            // Exits outside and entrances inside give the row order that `AAS_TimesToExit` relies
            // on.
            for (const RouteEntrance& entrance : AAS_AreaEntrances(area)) {
                // The way through an area runs from where the entering reachability ends to where
                // the leaving one starts.
                const Vec3 arrival = aasworld.reachabilities[entrance.reachability].end;
                graph.times[next++] = AAS_InAreaTravelTime(area, arrival, exit.start);
            }
        }
    }
    return true;
}

bool BuildPortalWorstTimes() {
    if (!graph.portalWorstTimes.reset(aasworld.portals.size())) return false;
    for (int area = 1; area < aasworld.areas.size(); ++area) {
        // Positive only for a portal area, so the loop below skips all others.
        const int portal = -aasworld.settings[area].cluster;
        for (int exit = 0; portal > 0 && exit < std::ssize(RoutedExits(area)); ++exit) {
            for (const uint16_t time : AAS_TimesToExit(area, exit)) {
                // The maximum runs over all pairs of entrance and exit, including those that lead
                // back to the cluster they came from.
                graph.portalWorstTimes[portal] = std::max(graph.portalWorstTimes[portal], time);
            }
        }
    }
    return true;
}

/// The number that the file gives the area in the cluster, when that is one for an area with reachabilities.
std::optional<int> ClaimedNumber(int cluster, int area) {
    const aas_area_settings_t& settings = aasworld.settings[area];
    int number = settings.numberInCluster;
    // A portal area has no number of its own here but one in each of its two clusters, kept in the
    // portal's record. Any other cluster gets none.
    if (settings.cluster < 0) {
        const aas_portal_t& portal = aasworld.portals[-settings.cluster];
        if (cluster != portal.frontCluster && cluster != portal.backCluster) return std::nullopt;
        number = cluster == portal.frontCluster ? portal.numberInFront : portal.numberInBack;
    } else if (settings.cluster != cluster) {
        return std::nullopt;
    }
    // A number outside this range would land in the slots of another cluster.
    if (!IsIndex(number, aasworld.clusters[cluster].reachAreaCount)) return std::nullopt;
    return number;
}

/// Where a damaged file gives two areas one number, only the later keeps it.
bool BuildClusterSlots() {
    if (!graph.firstSlots.reset(aasworld.clusters.size())) return false;
    int total = 0;
    for (int cluster = 0; cluster < aasworld.clusters.size(); ++cluster) {
        // The clusters share one table: with 0, 5 and 7 areas their slots begin at 0, 0 and 5, and
        // there are 12 in all.
        graph.firstSlots[cluster] = total;
        total += aasworld.clusters[cluster].reachAreaCount;
    }
    if (!graph.slotAreas.reset(total)) return false;

    for (int area = 1; area < aasworld.areas.size(); ++area) {
        // A portal area claims a slot in each of its clusters.
        for (const int cluster : AAS_ClustersOfArea(area)) {
            if (const auto number = ClaimedNumber(cluster, area)) {
                graph.slotAreas[AAS_ClusterSlot(cluster, *number)] = area;
            }
        }
    }
    return true;
}

// The line through the air that the travel follows, for the types where areas between start and
// end matter.
std::optional<AasSegment> CrossingLine(const aas_reachability_t& reach) {
    switch (reach.type()) {
        case TT_BARRIERJUMP:
        // Straight up from the start to the height of the end.
        case TT_WATERJUMP: return AasSegment{reach.start, {reach.start.x, reach.start.y, reach.end.z}};
        // Straight down onto the end, from the height of the ledge.
        case TT_WALKOFFLEDGE: return AasSegment{{reach.end.x, reach.end.y, reach.start.z}, reach.end};
        case TT_GRAPPLEHOOK: return AasSegment{reach.start, reach.end};
        default: return std::nullopt;
    }
}

bool BuildCrossings() {
    if (!graph.crossings.reset(aasworld.reachabilities.size())) return false;
    std::vector<int32_t> crossed;
    for (int number = 0; number < aasworld.reachabilities.size(); ++number) {
        const auto line = CrossingLine(aasworld.reachabilities[number]);
        // The stretch stays empty, so a lookup gives no areas.
        if (!line) continue;
        std::array<int32_t, MAX_CROSSED_AREAS> areas{};
        const int count = AAS_TraceAreas(line->from, line->to, areas);
        // The size is read before the areas are appended, so it is the index of the first of them.
        graph.crossings[number] = {static_cast<int32_t>(crossed.size()), count};
        crossed.insert(crossed.end(), areas.begin(), areas.begin() + count);
    }
    return graph.crossedAreas.assign(crossed);
}

}  // namespace

bool AAS_BuildRouteGraph() {
    const bool isBuilt =
        BuildEntrances() && BuildInAreaTimes() && BuildPortalWorstTimes() && BuildClusterSlots() && BuildCrossings();
    if (!isBuilt) AAS_FreeRouteGraph();
    return isBuilt;
}

void AAS_FreeRouteGraph() {
    graph.areas.clear();
    graph.entrances.clear();
    graph.times.clear();
    graph.portalWorstTimes.clear();
    graph.firstSlots.clear();
    graph.slotAreas.clear();
    graph.crossings.clear();
    graph.crossedAreas.clear();
}

std::span<const RouteEntrance> AAS_AreaEntrances(int area) {
    const Stretch entrances = graph.areas[area].entrances;
    return graph.entrances.slice(entrances.first, entrances.count);
}

std::span<const uint16_t> AAS_TimesToExit(int area, int exit) {
    const RouteArea& record = graph.areas[area];
    // With times from 100 and 4 entrances, exit 2 has the row from 108 to 111, in the order of
    // `AAS_AreaEntrances`.
    return graph.times.slice(record.firstTime + exit * record.entrances.count, record.entrances.count);
}

int AAS_PortalWorstTime(int portal) { return graph.portalWorstTimes[portal]; }

std::optional<int> AAS_NumberInCluster(int cluster, int area) {
    const auto number = ClaimedNumber(cluster, area);
    // A claim counts only if the slot names the same area. Otherwise two areas with one number
    // would share the caches and entries of a single slot.
    return number && area != 0 && AAS_AreaInCluster(cluster, *number) == area ? number : std::nullopt;
}

int AAS_AreaInCluster(int cluster, int number) { return graph.slotAreas[AAS_ClusterSlot(cluster, number)]; }

// The number must be below the cluster's count of areas with reachabilities. Only 0 may be passed
// for a cluster without any, as the start of an empty stretch.
int AAS_ClusterSlot(int cluster, int number) { return graph.firstSlots[cluster] + number; }

int AAS_ClusterSlotCount() { return graph.slotAreas.size(); }

std::span<const int32_t> AAS_CrossedAreas(int reachability) {
    const Stretch crossing = graph.crossings[reachability];
    return graph.crossedAreas.slice(crossing.first, crossing.count);
}
