/*
 * Clips a moving shape against the solids of one leaf, or tests a resting one, and writes the
 * outcome into the sweep's result. Brushes come first, then patches. The result's fraction is the
 * limit that the next solid has to beat, so a sweep ends up with the nearest hit and stops early
 * at zero. The sweep's bounds and corner offsets must be filled in before either entry point is
 * called.
 */
#include "collision/trace/leaf.h"

#include "collision/trace.h"
#include "collision/trace/patches.h"

namespace {

/// Whether the trace has yet to look at this brush or patch, and cares about its contents.
template <typename Solid>
bool IsCandidate(const traceSweep_t& sweep, Solid& solid) {
    return cm.isFirstVisit(solid) && (solid.contents & sweep.contentMask) != 0;
}

std::span<cmPatch_t* const> SolidSurfaces(const cmLeaf_t& leaf) {
    // The empty span makes the patch loops of both the sweep and the position test do nothing
    // while curves are off.
    return cmVars.noCurves->enabled() ? std::span<cmPatch_t* const>() : leaf.surfaces;
}

void SweepBrush(traceSweep_t& sweep, const cmBrush_t& brush) {
    ++cmCounters.brushTraces;
    SolidInterval inside;
    const cmBrushSide_t* hitSide = nullptr;
    bool startsOut = false;
    bool getsOut = false;
    for (const cmBrushSide_t& side : brush.sides) {
        const PlaneClearance clearance = sweep.clearance(*side.plane);
        startsOut |= clearance.atStart > 0;
        getsOut |= clearance.atEnd > 0;
        const SolidInterval::Outcome outcome = inside.clip(clearance);
        // One side that the shape stays in front of is enough to miss a convex brush.
        if (outcome == SolidInterval::Missed) return;
        // The last side entered is the one hit. Clearances of 10 and -10 give (10 - 0.125) / 20 =
        // 0.49375; a later side entered at 0.2 does not replace it.
        if (outcome == SolidInterval::Entered) hitSide = &side;
    }

    traceResult_t& result = sweep.result;
    // In front of no side at the start means inside. If the end is in front of some side, the
    // shape may move out, so the fraction is left alone.
    if (!startsOut) {
        result.startSolid = 1;
        if (getsOut) return;
        sweep.setStuck();
        result.hitContents = brush.contents;
    } else if (inside.isHitBefore(result.moveFraction)) {
        result.moveFraction = inside.enter;
        // `hitSide` is set here, because `enter` leaves its initial -1 only when `clip` returns
        // `Entered`.
        result.hitPlane = *hitSide->plane;
        result.hitSurfaceFlags = hitSide->surfaceFlags;
        result.hitContents = brush.contents;
    }
}

void SweepPatch(traceSweep_t& sweep, const cmPatch_t& patch) {
    ++cmCounters.patchTraces;
    const float before = sweep.result.moveFraction;
    CM_PatchSweepBox(sweep, *patch.collide);
    // The patch code records the fraction and plane but not the flags and contents, so a smaller
    // fraction is the sign to add them.
    if (sweep.result.moveFraction < before) {
        sweep.result.hitSurfaceFlags = patch.surfaceFlags;
        sweep.result.hitContents = patch.contents;
    }
}

bool StartsInBrush(const traceSweep_t& sweep, const cmBrush_t& brush) {
    // The bounds stand for the axial sides.
    if (!Bounds_Touch(sweep.bounds, brush.bounds)) return false;
    return std::ranges::none_of(brush.sides.subspan(MAP_AXIAL_SIDES),
                                [&](const cmBrushSide_t& side) { return sweep.clearance(*side.plane).atStart > 0; });
}

}  // namespace

void CM_SweepLeaf(traceSweep_t& sweep, const cmLeaf_t& leaf) {
    for (cmBrush_t* brush : leaf.brushes) {
        if (!IsCandidate(sweep, *brush) || !CM_BoxesOverlap(sweep.bounds, brush->bounds)) continue;
        SweepBrush(sweep, *brush);
        if (sweep.result.moveFraction == 0) return;
    }
    for (cmPatch_t* patch : SolidSurfaces(leaf)) {
        // Entries in the surface list can be null.
        if (!patch || !IsCandidate(sweep, *patch)) continue;
        SweepPatch(sweep, *patch);
        if (sweep.result.moveFraction == 0) return;
    }
}

// The first solid found ends the test, so the contents reported are that one's alone, not a union.
void CM_TestLeaf(traceSweep_t& sweep, const cmLeaf_t& leaf) {
    const auto stickIn = [&](int32_t contents) {
        sweep.setStuck();
        sweep.result.hitContents = contents;
    };
    for (cmBrush_t* brush : leaf.brushes) {
        if (IsCandidate(sweep, *brush) && StartsInBrush(sweep, *brush)) return stickIn(brush->contents);
    }
    for (cmPatch_t* patch : SolidSurfaces(leaf)) {
        if (patch && IsCandidate(sweep, *patch) && CM_PatchPositionTest(sweep, *patch->collide)) {
            return stickIn(patch->contents);
        }
    }
}
