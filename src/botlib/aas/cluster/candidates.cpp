#include "botlib/aas/cluster/candidates.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "botlib/aas/reach/area_tests.h"
#include "botlib/log.h"

namespace {

constexpr std::size_t MAX_PORTALAREAS = 1024;

using NumberList = std::vector<int>;

/// Where a candidate opens in one plane.
struct Mouth {
    std::optional<int> planePair;
    NumberList inside;   // The candidate's areas with a face there.
    NumberList outside;  // The areas beyond those faces.
    NumberList edges;
};

bool Contains(const NumberList& list, int number) { return std::ranges::find(list, number) != list.end(); }

void AddOnce(NumberList& list, int number) {
    if (!Contains(list, number)) list.push_back(number);
}

/// The area behind the face, or 0 when it is solid.
int NeighbourAcross(int face, int area) {
    return AAS_Face(face).flags & FACEFLAG_SOLID ? 0 : AAS_Face(face).otherArea(area);
}

/// Adds the area and the neighbours that admit only some of its presence types. Each level of the recursion drops a
/// bit of those, which bounds its depth. False once the list is full, which ends the whole collection.
bool AAS_CollectLowerAreas_r(NumberList& areas, int area) {
    areas.push_back(area);
    const int32_t presence = aasworld.settings[area].presenceType;
    for (const int face : AAS_AreaFaces(area)) {
        const int neighbour = NeighbourAcross(face, area);
        const int32_t theirs = aasworld.settings[neighbour].presenceType;
        if (neighbour == 0 || theirs == presence || (theirs & ~presence) || Contains(areas, neighbour)) continue;
        if (areas.size() >= MAX_PORTALAREAS) {
            AAS_ReportError("MAX_PORTALAREAS\n");
            return false;
        }
        if (!AAS_CollectLowerAreas_r(areas, neighbour)) return false;
    }
    return true;
}

/// Whether the areas form one connected space.
bool AAS_ListTouching(const NumberList& areas) {
    if (areas.empty()) return false;
    NumberList reached{areas.front()};
    for (std::size_t next = 0; next < reached.size(); ++next) {
        const int area = reached[next];
        for (const int face : AAS_AreaFaces(area)) {
            if (const int neighbour = NeighbourAcross(face, area); Contains(areas, neighbour)) {
                AddOnce(reached, neighbour);
            }
        }
    }
    return reached.size() == areas.size();
}

/// None when the areas open in a third plane or into a portal.
std::optional<std::array<Mouth, 2>> FindMouths(const NumberList& areas) {
    std::array<Mouth, 2> mouths;
    for (const int area : areas) {
        for (const int number : AAS_AreaFaces(area)) {
            const aas_face_t& face = AAS_Face(number);
            const int neighbour = face.otherArea(area);
            if ((face.flags & FACEFLAG_SOLID) || Contains(areas, neighbour)) continue;

            const int pair = face.plane & ~1;
            const auto mouth =
                std::ranges::find_if(mouths, [&](const Mouth& each) { return each.planePair.value_or(pair) == pair; });
            if (mouth == mouths.end() || AAS_AreaIsClusterPortal(neighbour)) return std::nullopt;
            mouth->planePair = pair;
            AddOnce(mouth->inside, area);
            AddOnce(mouth->outside, neighbour);
            for (const int edge : AAS_FaceEdges(face)) mouth->edges.push_back(std::abs(edge));
        }
    }
    return mouths;
}

bool IsDoorway(const NumberList& areas) {
    const auto mouths = FindMouths(areas);
    if (!mouths) return false;
    const auto isWhole = [&](const Mouth& mouth) {
        return mouth.inside.size() == areas.size() && AAS_ListTouching(mouth.outside);
    };
    const NumberList& frontEdges = mouths->front().edges;
    return std::ranges::all_of(*mouths, isWhole) &&
           std::ranges::find_first_of(frontEdges, mouths->back().edges) == frontEdges.end();
}

}  // namespace

int AAS_CheckPortalCandidate(int area) {
    NumberList areas;
    AAS_CollectLowerAreas_r(areas, area);
    if (!IsDoorway(areas)) return 0;
    for (const int part : areas) {
        aasworld.settings[part].contents |= AREACONT_CLUSTERPORTAL | AREACONT_ROUTEPORTAL;
        BotLog_Write("possible portal: %d\r\n", part);
    }
    return static_cast<int>(areas.size());
}
