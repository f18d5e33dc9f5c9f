// Tests against the four side planes of the current view. With `r_nocull` every answer is `CULLED_PARTLY`.
#pragma once

#include "base/geometry.h"
#include "renderer/scene/dlight.h"

enum CullResult { CULLED_NOT, CULLED_PARTLY, CULLED_WHOLLY };

CullResult R_CullSphere(Vec3 centre, float radius);

/// These two are given in the frame of the entity being added.
CullResult R_CullLocalSphere(Vec3 centre, float radius);
CullResult R_CullLocalBounds(const Bounds& box);

CullResult R_CullDlightVolume(const sceneLight_t& dlight);
