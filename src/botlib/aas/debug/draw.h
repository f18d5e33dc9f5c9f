// Lines and polygons for a developer to see in the map, drawn by the host.
#pragma once

#include <span>

#include "base/geometry.h"

/// Colours are the host's numbers, 1 to 5.
using DebugColor = int;

/// At most 1024 lines show at once, until they are cleared. False when this one found no room.
bool AAS_DrawDebugLine(Vec3 start, Vec3 end, DebugColor color);
void AAS_ClearDebugLines();

/// A line that is never cleared.
void AAS_DrawLastingLine(Vec3 start, Vec3 end, DebugColor color);

/// At most 8192 polygons show at once, until they are cleared.
void AAS_DrawPolygon(DebugColor color, std::span<const Vec3> points);
void AAS_ClearPolygons();

/// A line along each axis, reaching `size` to either side.
void AAS_DrawPointCross(Vec3 origin, float size, DebugColor color);

/// The same, and again in lasting lines.
void AAS_DrawCrossTwice(Vec3 origin, float size, DebugColor color);

/// An X that lies in the plane. `axisType` names the axis nearest to its normal.
void AAS_DrawPlaneMark(Vec3 point, Vec3 normal, float distance, int axisType, DebugColor color);

void AAS_DrawBox(Vec3 origin, const Bounds& box);
void AAS_DrawDirectionArrow(Vec3 start, Vec3 end, DebugColor lineColor, DebugColor headColor);
