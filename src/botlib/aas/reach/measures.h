// Sizes and middles of faces and areas. An optimised world has only its ladder faces left to measure.
#pragma once

#include "botlib/aas/records.h"

float AAS_FacePolygonArea(const aas_face_t& face);

/// The mean of the corners of the face with this number, of either sign.
Vec3 AAS_FaceMidpoint(int face);

/// 0 for an area without faces.
float AAS_VolumeOfArea(int area);

float AAS_GroundSurfaceOfArea(int area);
