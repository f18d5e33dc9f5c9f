/*
 * Groups a map's areas by the open portals that join them. CM_AdjustAreaPortalState keeps a count
 * for each pair and refloods after a change; the flood gives joined areas the same floodNum, so
 * that CM_AreasLinked has only to compare two numbers.
 */
#include "collision/areas.h"

#include <algorithm>

#include "collision/map/records.h"
#include "core/error.h"

namespace {

// The table is square and stored row by row: with 5 areas, the pair 2 and 3 is entry 13.
int32_t& PortalCount(int32_t from, int32_t to) { return cm.portalCounts[from * cm.numAreas() + to]; }

bool IgnoresAreas() { return cmVars.noAreas && cmVars.noAreas->enabled(); }

void FloodArea_r(int32_t number, int32_t floodNum) {
    cmArea_t& area = cm.areas[number];
    // The area was already reached in this flood. A different number here means that the counts of
    // some pair differ by direction.
    if (area.floodStamp == cm.floodStamp) {
        if (area.floodNum != floodNum) Com_RaiseError(ERR_DROP, "FloodArea_r: reflooded");
        return;
    }
    area = {floodNum, cm.floodStamp};
    for (int32_t other = 0; other < cm.numAreas(); ++other) {
        if (PortalCount(number, other) > 0) FloodArea_r(other, floodNum);
    }
}

}  // namespace

void CM_FloodAreas() {
    // A new stamp makes all earlier marks stale without clearing them.
    ++cm.floodStamp;
    int32_t floodNum = 0;
    for (int32_t area = 0; area < cm.numAreas(); ++area) {
        if (cm.areas[area].floodStamp != cm.floodStamp) FloodArea_r(area, ++floodNum);
    }
}

void CM_AdjustAreaPortalState(int32_t area1, int32_t area2, bool open) {
    if (area1 < 0 || area2 < 0) return;
    if (std::max(area1, area2) >= cm.numAreas()) Com_RaiseError(ERR_DROP, "CM_ChangeAreaPortalState: bad area number");

    const int32_t count = WrappingAdd(PortalCount(area1, area2), open ? 1 : -1);
    if (count < 0) Com_RaiseError(ERR_DROP, "CM_AdjustAreaPortalState: negative reference count");
    // Both directions must agree, since the flood reads only the row of the area it stands in.
    PortalCount(area1, area2) = PortalCount(area2, area1) = count;
    CM_FloodAreas();
}

bool CM_AreasLinked(int32_t area1, int32_t area2) {
    if (IgnoresAreas()) return true;
    if (area1 < 0 || area2 < 0) return false;
    if (std::max(area1, area2) >= cm.numAreas()) Com_RaiseError(ERR_DROP, "area >= cm.numAreas");
    return cm.areas[area1].floodNum == cm.areas[area2].floodNum;
}

int32_t CM_FillAreaMask(MutableBytes mask, int32_t area) {
    const int32_t bytes = (cm.numAreas() + 7) / 8;
    if (std::ssize(mask) < bytes) Com_RaiseError(ERR_DROP, "CM_FillAreaMask: no room for %i areas", cm.numAreas());

    if (IgnoresAreas() || area == -1) {
        std::ranges::fill(mask.first(bytes), uint8_t{0xFF});
        return bytes;
    }
    for (int32_t other = 0; other < cm.numAreas(); ++other) {
        // Area 9 is bit 1 of byte 1, so 10 areas need 2 bytes.
        if (CM_AreasLinked(area, other)) mask[other / 8] |= 1 << other % 8;
    }
    return bytes;
}
