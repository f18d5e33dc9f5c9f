/*
 * Links pairs of areas a slice at a time, so that a long calculation is spread over many calls.
 * `AAS_BeginReachability` fills `calculation`, and each `AAS_ReachabilityStep` then takes up the
 * source areas from `nextArea` on. Once the pairs are done, one further step adds the links that
 * are not found pair by pair, commits everything and clears the state.
 */
#include "botlib/aas/reach/calculation.h"

#include <algorithm>
#include <optional>

#include "botlib/aas/reach/area_tests.h"
#include "botlib/aas/reach/calculators.h"
#include "botlib/aas/reach/heap.h"
#include "botlib/variables.h"

namespace {

/// A slice ends at these limits, and as soon as it has some progress to show.
constexpr int MAX_AREAS_PER_SLICE = 2000;
// Checked only between source areas, so a slow one can overrun it.
constexpr int32_t MAX_SLICE_MSEC = 1000;

/// The cheaper way to travel comes first: a pair of areas gets only the first link that is found.
constexpr bool (*UNAIDED_CALCULATORS[])(int from, int to) = {
    AAS_CalcSwimReach, AAS_CalcWalkReach, AAS_CalcLedgeReach, AAS_CalcLadderReach, AAS_CalcJumpReach,
};

struct Calculation {
    bool withGrapple;
    int nextArea = 1;
    int permilleShown = 0;
    bool pairsAreDone = false;

    // Widened to 64 bits because the product would overflow an int beyond some two million areas.
    int permille() const { return static_cast<int>(int64_t{nextArea} * 1000 / aasworld.areas.size()); }
};

// Empty while nothing is being calculated, which is how a step knows that it has no work.
std::optional<Calculation> calculation;

/// Whoever enters such an area is carried off at once.
bool IsTrigger(int area) { return AAS_AreaHolds(area, AREACONT_TELEPORTER | AREACONT_JUMPPAD); }

void LinkUnaided(int from) {
    for (int to = 1; to < aasworld.areas.size(); ++to) {
        // Jump pads never get here as `from`, so a trigger here is a teleporter, linked only to
        // other triggers. A link may already exist because the ladder calculator works both ways.
        if (to == from || (IsTrigger(from) && !IsTrigger(to)) || AAS_HasReachLink(from, to)) continue;
        for (const auto calculate : UNAIDED_CALCULATORS) {
            if (calculate(from, to)) break;
        }
    }
}

void LinkWithWeapons(int from) {
    for (int to = 1; to < aasworld.areas.size(); ++to) {
        if (to == from || AAS_HasReachLink(from, to)) continue;
        // The result is ignored, so a weapon jump is tried even where the grapple has made a link.
        if (calculation->withGrapple) AAS_CalcGrappleReach(from, to);
        AAS_CalcWeaponJumpReach(from, to);
    }
}

void LinkSliceOfAreas() {
    const int32_t startTime = botHost.milliseconds();
    const int limit = std::min(aasworld.areas.size(), calculation->nextArea + MAX_AREAS_PER_SLICE);
    while (calculation->nextArea < limit) {
        // Advanced before any `continue` or `return`, so the next slice never repeats an area.
        const int area = calculation->nextArea++;
        if (AAS_AreaIsJumpPad(area)) continue;
        LinkUnaided(area);
        if (IsTrigger(area)) continue;
        LinkWithWeapons(area);
        // The wrapping difference stays right when the millisecond counter overflows.
        if (WrappingSub(botHost.milliseconds(), startTime) > MAX_SLICE_MSEC) return;
        // With 5000 areas this ends a slice about every five areas.
        if (calculation->permille() > calculation->permilleShown) return;
    }
}

void ShowProgress() {
    calculation->pairsAreDone = calculation->nextArea >= aasworld.areas.size();
    calculation->permilleShown = calculation->pairsAreDone ? 1000 : calculation->permille();
    BotPrint(BOTPRINT_MESSAGE, "\r%6.1f%%", calculation->permilleShown / 10.0);
    if (calculation->pairsAreDone) BotPrint(BOTPRINT_MESSAGE, "\nplease wait while storing reachability...\n");
}

void Finish() {
    for (int area = 1; area < aasworld.areas.size(); ++area) {
        if (!AAS_AreaIsJumpPad(area)) AAS_CalcDropOffReach(area);
    }
    AAS_CalcJumpPadReach();
    AAS_CalcTeleporterReach();
    AAS_CalcElevatorReach();
    AAS_CalcBobbingReach();
    // Must precede `AAS_EndReachability`, which frees the heap that holds the links. A failure is
    // reported but not retried.
    if (!AAS_CommitReachLinks()) AAS_ReportError("no memory to store the reachabilities\n");
    AAS_EndReachability();
    BotPrint(BOTPRINT_MESSAGE, "calculating clusters...\n");
}

/// Only the optimiser leaves an area without faces.
bool IsOptimized() {
    for (int area = 1; area < aasworld.areas.size(); ++area) {
        if (AAS_AreaFaces(area).empty()) return true;
    }
    return false;
}

bool NeedsCalculation() {
    if (aasworld.reachabilities.empty()) return true;
    if (BotVar_GetNumber("forcereachability") == 0) return false;
    // Without faces the links could not be found again, so those in the file are kept even when a
    // calculation is forced.
    if (!IsOptimized()) return true;
    BotPrint(BOTPRINT_WARNING, "%s is optimized and has no floors left: keeping its reachabilities\n",
             aasworld.fileName);
    return false;
}

}  // namespace

void AAS_BeginReachability() {
    AAS_EndReachability();
    if (!aasworld.loaded || !NeedsCalculation()) return;
    if (!AAS_SetupReachHeap()) {
        // `calculation` is still empty here, so later steps return false.
        AAS_FreeReachHeap();
        return AAS_ReportError("no memory to calculate reachabilities\n");
    }
    calculation = Calculation{.withGrapple = BotVar_GetNumber("grapplereach") != 0};
    aasworld.needsSaving = true;
    // Has to come before the first step, since weapon jumps lead only into marked areas.
    AAS_MarkWeaponJumpAreas();
}

bool AAS_ReachabilityStep() {
    if (!aasworld.loaded || !calculation) return false;
    if (calculation->pairsAreDone) {
        Finish();
    } else {
        if (calculation->nextArea == 1) BotPrint(BOTPRINT_MESSAGE, "calculating reachability...\n");
        LinkSliceOfAreas();
        ShowProgress();
    }
    // Also true for the step that finishes; the call after it returns false.
    return true;
}

void AAS_EndReachability() {
    calculation.reset();
    AAS_FreeReachHeap();
}
