#include "botlib/aas/route/alternatives.h"

#include "botlib/aas/route/routing.h"
#include "botlib/aas/world.h"
#include "botlib/log.h"

namespace {

/// An area lies midway when its times from the start and to the goal are within these shares of the direct time.
constexpr double MAX_SHARE_FROM_START = 1.1;
constexpr double MAX_SHARE_TO_GOAL = 0.8;

struct MidrangeArea {
    bool isMarked;
    uint16_t timeFromStart;
    uint16_t timeToGoal;
};

/// An area of the flood's current path, and the next of its faces to look through.
struct FloodStep {
    int area;
    int nextFace;
};

/// Each has a record for every area.
AasLump<MidrangeArea> midrange;
AasLump<int32_t> group;
AasLump<FloodStep> floodPath;

bool IsCandidate(int area, int kinds) {
    const aas_area_settings_t& settings = aasworld.settings[area];
    return settings.reachCount > 0 &&
           ((kinds & ALTROUTE_ANY_AREA) ||
            ((kinds & ALTROUTE_CLUSTER_PORTALS) && (settings.contents & AREACONT_CLUSTERPORTAL)) ||
            ((kinds & ALTROUTE_VIEW_PORTALS) && (settings.contents & AREACONT_VIEWPORTAL)));
}

void MarkMidrangeAreas(Vec3 start, int startArea, int goalArea, int travelFlags, int kinds, int directTime) {
    std::ranges::fill(midrange, MidrangeArea{});
    int count = 0;
    for (int area = 1; area < aasworld.areas.size(); ++area) {
        if (!IsCandidate(area, kinds)) continue;
        const int fromStart = AAS_AreaTravelTime(startArea, start, area, travelFlags);
        if (fromStart == 0 || fromStart > MAX_SHARE_FROM_START * directTime) continue;
        const int toGoal = AAS_AreaTravelTime(area, std::nullopt, goalArea, travelFlags);
        if (toGoal == 0 || toGoal > MAX_SHARE_TO_GOAL * directTime) continue;
        midrange[area] = {true, static_cast<uint16_t>(fromStart), static_cast<uint16_t>(toGoal)};
        BotLog_Write("%d midrange area %d", count++, area);
    }
}

/// Unmarks the area and all marked ones that touch it in turn, and lists them depth first. A group may be too long a
/// chain for recursion.
std::span<const int32_t> AAS_FloodMidrangeGroup(int firstArea) {
    int count = 0;
    int depth = 0;
    const auto enter = [&](int area) {
        midrange[area].isMarked = false;
        group[count++] = area;
        floodPath[depth++] = {area, 0};
    };
    for (enter(firstArea); depth > 0;) {
        FloodStep& step = floodPath[depth - 1];
        const auto faces = AAS_AreaFaces(step.area);
        if (step.nextFace == std::ssize(faces)) {
            --depth;
        } else if (const int next = AAS_Face(faces[step.nextFace++]).otherArea(step.area); midrange[next].isMarked) {
            enter(next);
        }
    }
    return group.slice(0, count);
}

int MostCentralArea(std::span<const int32_t> areas) {
    Vec3 sum;
    for (const int32_t area : areas) sum += aasworld.areas[area].center;
    const Vec3 mean = sum / static_cast<float>(areas.size());
    return std::ranges::min(areas, {}, [&](int32_t area) { return Distance(aasworld.areas[area].center, mean); });
}

aas_altroute_goal_t GoalAt(int area, int directTime) {
    const MidrangeArea& times = midrange[area];
    // The times are estimates, and the two parts of the direct route itself can add up to less than the whole.
    const int extraTime = std::clamp(times.timeFromStart + times.timeToGoal - directTime, 0, MAX_TRAVEL_TIME);
    return {aasworld.areas[area].center, area, times.timeFromStart, times.timeToGoal, static_cast<uint16_t>(extraTime)};
}

}  // namespace

void AAS_AltRouteSetup() {
    const int count = aasworld.areas.size();
    if (!midrange.reset(count) || !group.reset(count) || !floodPath.reset(count)) AAS_AltRouteTeardown();
}

void AAS_AltRouteTeardown() {
    midrange.clear();
    group.clear();
    floodPath.clear();
}

int AAS_AltRouteGoals(Vec3 start, int startArea, Vec3 /*goal*/, int goalArea, int travelFlags,
                      std::span<aas_altroute_goal_t> goals, int kinds) {
    if (startArea == 0 || goalArea == 0 || goals.empty() || midrange.empty()) return 0;
    const int directTime = AAS_AreaTravelTime(startArea, start, goalArea, travelFlags);
    if (directTime == 0) return 0;
    MarkMidrangeAreas(start, startArea, goalArea, travelFlags, kinds, directTime);

    int count = 0;
    for (int area = 1; area < midrange.size() && count < std::ssize(goals); ++area) {
        if (midrange[area].isMarked) goals[count++] = GoalAt(MostCentralArea(AAS_FloodMidrangeGroup(area)), directTime);
    }
    return count;
}
