// Tests of points against faces, planes and lines.
#pragma once

#include "botlib/aas/records.h"

/// Whether the point, seen along `normal`, is no further than `epsilon` (times the edge's length) outside any edge.
bool AAS_FaceContainsPoint(const aas_face_t& face, Vec3 normal, Vec3 point, float epsilon);

/// The same along the face's own normal; false without a map.
bool AAS_PointInFace(int face, Vec3 point, float epsilon);

const aas_plane_t& AAS_FacePlaneOf(int face);

/// The area's ground face straight above or below the point, or null.
const aas_face_t* AAS_GroundFaceUnder(int area, Vec3 point);

/// The face of its last area that the trace ran into, or null.
const aas_face_t* AAS_TraceEndFace(const aas_trace_result_t& trace);

/// How far a plane moves when it is to stop the box's origin instead of its corner on that side.
float AAS_BoxPlaneOffset(Vec3 normal, const Bounds& box, bool frontCorner);

/// The foot of the perpendicular on the endless line; `lineStart` when the line has no length.
Vec3 AAS_ProjectPointOntoLine(Vec3 point, Vec3 lineStart, Vec3 lineEnd);

inline float AAS_PointLineDistance(Vec3 lineStart, Vec3 lineEnd, Vec3 point) {
    return Distance(point, AAS_ProjectPointOntoLine(point, lineStart, lineEnd));
}
