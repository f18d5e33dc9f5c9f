// Views through portals and in mirrors.
#pragma once

#include "base/geometry.h"
#include "renderer/scene/sort_key.h"

/// Queues the view that a surface of the current view shows, if it shows one. Nested views open no others.
bool R_TryPortalView(const sortedSurf_t& surface);

/// A face's own plane, the first triangle's of a soup or a polygon, and x = 0 for anything else.
cmPlane_t R_SurfacePlane(const Surface& surface);
