#include "collision/map/box_hull.h"

BoxHull::BoxHull(const Bounds& bounds) {
    for (uint8_t axis = 0; axis < 3; ++axis) {
        Vec3 up;
        Vec3 down;
        up[axis] = 1;
        down[axis] = -1;
        planes_[2 * axis] = Plane_Make(up, 0);
        planes_[2 * axis + 1] = Plane_Make(down, 0);
        // Unlike a map's planes, these tell their axis even when they face down it. Modules see the byte.
        planes_[2 * axis + 1].axisType = PLANE_NON_AXIAL + axis;
    }
    for (std::size_t i = 0; i < sides_.size(); ++i) sides_[i] = {.plane = &planes_[i]};
    model_.leaf.brushes = brushList_;
    shape(bounds);
}

void BoxHull::shape(const Bounds& bounds) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
        planes_[2 * axis].distance = bounds.maxs[axis];
        planes_[2 * axis + 1].distance = -bounds.mins[axis];
    }
    brush_ = {.contents = CFLAG_ENTITYBOX, .bounds = bounds, .sides = sides_};
    model_.bounds = bounds;
}
