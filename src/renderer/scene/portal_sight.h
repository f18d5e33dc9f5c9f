// How much of a portal's or a mirror's surface a view can see.
#pragma once

#include <optional>

#include "renderer/scene/view.h"

struct PortalSight {
    float nearestSquared;  // From the camera to the nearest of the triangles' first corners.
    ViewRect window;       // The part of the viewport that it may cover.
};

/// None when the surface, whose vertexes are in `frame`, lies outside the current view or faces away from it.
std::optional<PortalSight> R_SightOfPortal(const sortedSurf_t& surface, const viewOrientation_t& frame);
