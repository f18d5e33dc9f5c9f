/*
 * Chooses the lighting mode, moves lights into a local frame and tests them there against boxes.
 */
#include "renderer/scene/dlight.h"

#include "renderer/gl/driver.h"
#include "renderer/variables.h"

DlightMode R_DlightMode() {
    return glDriver.programsReady ? static_cast<DlightMode>(r_dlightMode->integer) : DLIGHTS_CLASSIC;
}

void R_DlightsToLocal(std::span<sceneLight_t> dlights, const viewOrientation_t& frame) {
    for (sceneLight_t& dlight : dlights) {
        dlight.localOrigin = Vec3_RotateByAxis(dlight.origin - frame.origin, frame.axis);
        dlight.localEnd = dlight.linear ? Vec3_RotateByAxis(dlight.end - frame.origin, frame.axis) : dlight.localOrigin;
    }
}

bool R_DlightMissesBounds(const sceneLight_t& dlight, const Bounds& box) {
    // Boxes the whole segment, so a slanting light may count as reaching a box that it misses, but
    // not the reverse.
    const Bounds line = Bounds_Union({dlight.localOrigin, dlight.localOrigin}, {dlight.localEnd, dlight.localEnd});
    return !Bounds_Touch(box, Bounds_Widened(line, dlight.radius));
}
