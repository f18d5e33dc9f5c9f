// Which area holds a point, what an area is like, and the player boxes that areas are made for.
#pragma once

#include <optional>

#include "botlib/aas/records.h"

/// 0 in solid. A point on a plane belongs to its back.
int AAS_PointAreaNum(Vec3 point);

/// `PRESENCETYPE_NONE` in solid, and 0 without a map.
int AAS_PresenceAtPoint(Vec3 point);

/// Each of these prints an error and gives 0 for a number that names no area.
int AAS_AreaCluster(int area);
int AAS_AreaPresenceType(int area);
/// Gives the record's size.
int AAS_AreaInfo(int area, aas_area_info_t* info);

/// The standing player's box for `PRESENCETYPE_NORMAL`, and otherwise the crouching one's.
Bounds AAS_PresenceTypeBoundingBox(int presenceType);

/// Numbers the areas with reachabilities through all clusters. Without a point it gives their count.
int AAS_ReachAreaOrdinal(std::optional<Vec3> point);

/// Null without a map.
const aas_plane_t* AAS_PlaneOf(int plane);
