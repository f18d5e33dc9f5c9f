// A box dressed up as a model of one brush, so that entities' bounds are traced like everything else.
#pragma once

#include "collision/map/records.h"

class BoxHull {
public:
    explicit BoxHull(const Bounds& bounds);
    BoxHull(const BoxHull&) = delete;
    BoxHull& operator=(const BoxHull&) = delete;

    void shape(const Bounds& bounds);

    /// Changes the model's bounds and leaves its brush alone: a capsule needs no more.
    void shapeCapsule(const Bounds& bounds) { model_.bounds = bounds; }

    const cmModel_t& model() const { return model_; }

private:
    std::array<cmPlane_t, MAP_AXIAL_SIDES> planes_;
    std::array<cmBrushSide_t, MAP_AXIAL_SIDES> sides_;
    cmBrush_t brush_;
    std::array<cmBrush_t*, 1> brushList_{&brush_};
    cmModel_t model_;
};
