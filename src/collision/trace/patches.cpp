#include "collision/trace/patches.h"

#include "collision/map/records.h"
#include "collision/patch/debug.h"
#include "collision/trace.h"

namespace {

/// The fraction at which a ray is taken to cross a plane that it does not cross.
constexpr float NEVER = 99999;

/// A plane as it was tested: facing outwards, and pushed out by the moving shape.
struct TestedPlane {
    Vec3 normal;
    PlaneClearance clearance;
};

TestedPlane TestSurface(const traceSweep_t& sweep, const patchFacets_t& patch, const patchFacet_t& facet) {
    const facetPlane_t& plane = patch.planes[facet.surfacePlane];
    return {plane.normal, sweep.clearance(plane)};
}

TestedPlane TestBorder(const traceSweep_t& sweep, const patchFacets_t& patch, FacetBorder border) {
    const cmPlane_t plane = border.outward(patch.planes);
    if (sweep.capsule.use) return {plane.normal, sweep.clearance(plane)};

    // The corner is that of the shared plane, whichever way it faces; the opposite one is as far from the centre.
    const float reach = std::abs(Dot(sweep.offsets[patch.planes[border.plane].signBits], plane.normal));
    return {plane.normal, sweep.measure(plane.normal, plane.distance + reach)};
}

void RecordHit(traceSweep_t& sweep, float fraction, Vec3 normal, float distance) {
    sweep.result.moveFraction = fraction;
    sweep.result.hitPlane.normal = normal;
    sweep.result.hitPlane.distance = distance;
}

bool SweepFacet(traceSweep_t& sweep, const patchFacets_t& patch, const patchFacet_t& facet) {
    SolidInterval inside;
    TestedPlane entry = TestSurface(sweep, patch, facet);
    if (inside.clip(entry.clearance) == SolidInterval::Missed) return false;

    const std::span<const FacetBorder> borders = facet.borders();
    for (const FacetBorder& border : borders) {
        const TestedPlane tested = TestBorder(sweep, patch, border);
        const SolidInterval::Outcome outcome = inside.clip(tested.clearance);
        if (outcome == SolidInterval::Missed) return false;
        if (outcome == SolidInterval::Entered) {
            // From behind, a patch is not there.
            if (&border == &borders.back()) return false;
            entry = tested;
        }
    }
    if (!inside.isHitBefore(sweep.result.moveFraction)) return false;
    RecordHit(sweep, inside.enter, entry.normal, entry.clearance.planeDistance);
    return true;
}

/// How a ray passes a plane.
struct RayCrossing {
    RayCrossing(const traceSweep_t& sweep, const facetPlane_t& plane) {
        const float offset = Dot(sweep.offsets[plane.signBits], plane.normal);
        d1 = plane.distanceTo(sweep.start) + offset;
        d2 = plane.distanceTo(sweep.end) + offset;
    }

    bool startsInFront() const { return d1 > 0; }

    float fraction() const {
        const float crossing = d1 == d2 ? 0 : d1 / (d1 - d2);
        return crossing > 0 ? crossing : NEVER;
    }

    float d1;
    float d2;
};

bool SweepFacetWithRay(traceSweep_t& sweep, const patchFacets_t& patch, const patchFacet_t& facet) {
    const facetPlane_t& plane = patch.planes[facet.surfacePlane];
    const RayCrossing surface(sweep, plane);
    if (!surface.startsInFront()) return false;
    const float atSurface = surface.fraction();
    if (atSurface > sweep.result.moveFraction) return false;

    // On reaching the surface the ray must have crossed each edge that it began outside of, and no other.
    // Bevels would add nothing for a point but their rounding errors, which open cracks between the facets.
    for (const FacetBorder border : facet.edges()) {
        const RayCrossing crossing(sweep, patch.planes[border.plane]);
        const bool startsOutside = crossing.startsInFront() != border.inward;
        if (startsOutside ? crossing.fraction() > atSurface : crossing.fraction() < atSurface) return false;
    }
    const float fraction = std::max((surface.d1 - CLIP_MARGIN) / (surface.d1 - surface.d2), 0.0f);
    RecordHit(sweep, fraction, plane.normal, plane.distance);
    return true;
}

}  // namespace

void CM_PatchSweepBox(traceSweep_t& sweep, const patchFacets_t& patch) {
    if (!CM_BoxesOverlap(sweep.bounds, patch.bounds)) return;
    if (sweep.isPoint) return CM_PatchSweepPoint(sweep, patch);
    for (const patchFacet_t& facet : patch.facets) {
        if (SweepFacet(sweep, patch, facet)) CM_NoteFacetHit(patch, facet);
    }
}

void CM_PatchSweepPoint(traceSweep_t& sweep, const patchFacets_t& patch) {
    if (!cmVars.playerCurveClip->enabled()) return;
    for (const patchFacet_t& facet : patch.facets) {
        if (SweepFacetWithRay(sweep, patch, facet)) CM_NoteFacetHit(patch, facet);
    }
}

bool CM_PatchPositionTest(const traceSweep_t& sweep, const patchFacets_t& patch) {
    if (sweep.isPoint) return false;
    const auto isOutside = [&](FacetBorder border) { return TestBorder(sweep, patch, border).clearance.atStart > 0; };
    return std::ranges::any_of(patch.facets, [&](const patchFacet_t& facet) {
        if (TestSurface(sweep, patch, facet).clearance.atStart > 0) return false;
        return std::ranges::none_of(facet.borders(), isOutside);
    });
}
