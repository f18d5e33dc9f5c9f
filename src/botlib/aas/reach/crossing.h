// A place at which to pass from the edge of one area to the floor of its neighbour.
#pragma once

#include "botlib/aas/reach/heap.h"

/// Areas whose bounds lie further apart are no neighbours.
constexpr float NEIGHBOUR_MARGIN = 10;

/// How far beyond the edge a link on foot starts and ends.
constexpr float START_INSET = 0.1f;
constexpr float END_INSET = 5;

struct Crossing {
    static constexpr float NO_HEIGHT = 99999;

    int edge = 0;
    Vec3 start;
    Vec3 end;
    Vec3 outward;  // Of length 1, into the area reached.
    float height = NO_HEIGHT;
    float width = 0;

    bool found() const { return height != NO_HEIGHT; }

    /// Becomes the other if that is lower, or about as low and wider.
    void prefer(const Crossing& other) {
        if (other.height < height || (other.height < height + 1 && other.width > width)) *this = other;
    }

    aas_reachability_t onFoot(int toArea, travelType_t type, float time) const {
        return {toArea, 0, edge, start + START_INSET * outward, end + END_INSET * outward, type, AAS_StoredTime(time)};
    }
};
