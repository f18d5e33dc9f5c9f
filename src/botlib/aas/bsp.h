// What the navigation code asks the host about the map itself, whose collision data the library never reads.
#pragma once

#include "botlib/host.h"

/// Sweeps the box through the world and every entity but `passEntity`.
inline botlib_trace_t AAS_HostTrace(Vec3 start, const Bounds& box, Vec3 end, int passEntity, int contentMask) {
    return botHost.traceBox(start, box, end, passEntity, contentMask);
}

/// Sweeps it against one entity. A hit nearer than `nearest` replaces it, and gives true.
inline bool AAS_HostEntityTrace(int entity, Vec3 start, const Bounds& box, Vec3 end, int contentMask,
                                botlib_trace_t& nearest) {
    const botlib_trace_t trace = botHost.traceEntity(start, box, end, entity, contentMask);
    const bool isNearer = trace.fraction < nearest.fraction;
    if (isNearer) nearest = trace;
    return isNearer;
}

inline int AAS_ContentsAtPoint(Vec3 point) { return botHost.pointContents(point); }
inline bool AAS_HostInPVS(Vec3 a, Vec3 b) { return botHost.inPvs(a, b); }

/// An inline model's bounds about the zero origin.
inline Bounds AAS_ModelBounds(int model, Vec3 angles = {}) { return botHost.bspModelBounds(model, angles); }
