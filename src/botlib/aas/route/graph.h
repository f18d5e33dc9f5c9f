// The reachabilities turned round and priced, since a route is searched backwards from its goal.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

/// No more of an area's reachabilities take part in routing.
constexpr int MAX_ROUTED_REACHABILITIES = 128;

/// A reachability as seen from the area that it leads into.
struct RouteEntrance {
    int32_t reachability;
    int32_t fromArea;
    int32_t travelFlags;
    uint16_t travelTime;
    uint8_t exit;  // Which of `fromArea`'s reachabilities it is.
};

/// False, leaving no graph, when memory is short.
bool AAS_BuildRouteGraph();
void AAS_FreeRouteGraph();

std::span<const RouteEntrance> AAS_AreaEntrances(int area);

/// The time from the end of each of the area's entrances to the start of this one of its reachabilities.
std::span<const uint16_t> AAS_TimesToExit(int area, int exit);

/// The longest of those times in the portal's area.
int AAS_PortalWorstTime(int portal);

/// The area's place among the cluster's areas with reachabilities, if it has one. A portal area has one on each side.
std::optional<int> AAS_NumberInCluster(int cluster, int area);

/// The area with that number; 0 when none has it.
int AAS_AreaInCluster(int cluster, int number);

/// Gives every such place in every cluster an index below `AAS_ClusterSlotCount`.
int AAS_ClusterSlot(int cluster, int number);
int AAS_ClusterSlotCount();

/// The areas that a jump onto a ledge, a drop or a grapple passes through on the way; none for other travel types.
std::span<const int32_t> AAS_CrossedAreas(int reachability);
