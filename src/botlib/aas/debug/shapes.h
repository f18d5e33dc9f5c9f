// The world's faces, areas and reachabilities in debug lines and polygons. A number out of range prints an error.
#pragma once

#include "botlib/aas/debug/draw.h"
#include "botlib/aas/records.h"

/// The outline, and a stroke along the normal.
void AAS_DrawFaceEdges(int face);
void AAS_DrawFaceFill(int face, DebugColor color, bool reversed);

/// `footingOnly` keeps to the ground and ladder faces.
void AAS_DrawAreaEdges(int area, bool footingOnly);
void AAS_DrawAreaFaces(int area, DebugColor color, bool footingOnly);

/// The ground that it reaches, an arrow, and the predicted flight if it has one.
void AAS_DrawReachability(const aas_reachability_t& reach);

/// To call every frame: shows the area's reachabilities in turn.
void AAS_CycleAreaReachabilities(int area);

/// Shows the ground that is connected to the point within its cluster, as far as any view portal.
void AAS_DebugFloodFromPoint(Vec3 point);
