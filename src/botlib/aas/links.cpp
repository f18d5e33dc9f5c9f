/*
 * Keeps, for each area, a list of the entities whose boxes touch it, and for each entity a chain
 * of its areas; one link sits in both. Links are popped from a free list over a fixed array, a box
 * is sunk through the area tree to build its chain, and a release unhooks the links and pushes
 * them back. Heap and area lists must both be set up before linking, and a chain must be released
 * while its area lists still exist.
 */
#include "botlib/aas/links.h"

#include <utility>

#include "botlib/aas/areas.h"
#include "botlib/aas/world.h"
#include "botlib/variables.h"

namespace {

constexpr int MIN_LINKS = 2;
constexpr int MAX_LINKS = 1 << 20;

struct AreaList {
    aas_link_t* first;
};

std::span<aas_link_t> heap;
aas_link_t* freeLinks = nullptr;  // Chained by `nextOfEntity`.
std::span<AreaList> areaLists;

aas_link_t* AAS_AllocLink() {
    if (freeLinks) return std::exchange(freeLinks, freeLinks->nextOfEntity);
    if (botlib.developer) BotPrint(BOTPRINT_FATAL, "empty aas link heap\n");
    return nullptr;
}

void AAS_FreeLink(aas_link_t& link) {
    // Wipes every field, so the link must be out of its area's list by now.
    link = {.nextOfEntity = freeLinks};
    freeLinks = &link;
}

bool IsLinkedInArea(int entity, int area) {
    const aas_link_t* link = areaLists[area].first;
    while (link && link->entity != entity) link = link->nextInArea;
    return link != nullptr;
}

/// The corner of the box that lies furthest along the direction.
Vec3 LeadingCorner(const Bounds& box, Vec3 direction) {
    return {direction.x < 0 ? box.mins.x : box.maxs.x, direction.y < 0 ? box.mins.y : box.maxs.y,
            direction.z < 0 ? box.mins.z : box.maxs.z};
}

/// Sinks one box through the tree. Its steps return false when the walk must end early.
struct BoxLinker {
    Bounds box;
    int entity;
    aas_link_t* chain = nullptr;

    bool linkArea(int area) {
        // Another leaf may lead to the same area, where one link is enough. The test goes by
        // entity number, so an entity whose old chain was not released gets no new links in those
        // areas.
        if (IsLinkedInArea(entity, area)) return true;
        aas_link_t* link = AAS_AllocLink();
        if (!link) return false;
        aas_link_t*& first = areaLists[area].first;
        *link = {.entity = entity, .area = area, .nextInArea = first, .nextOfEntity = chain};
        if (first) first->previousInArea = link;
        first = chain = link;
        return true;
    }

    // Positive numbers are nodes, negative ones areas (-7 is area 7), and 0 has nothing to link.
    // The front is followed in the loop, so only a box on both sides of a plane costs a deeper
    // call.
    bool linkBelow(int number, int openBranches) {
        while (number > 0) {
            const aas_node_t& node = aasworld.nodes[number];
            const aas_plane_t& plane = aasworld.planes[node.plane];
            const bool touchesFront = plane.distanceTo(LeadingCorner(box, plane.normal)) >= 0;
            // Swapped bounds yield the rearmost corner. For the plane x = 10, a box from x = 0 to
            // 32 gives 22 and -10, so both sides are walked.
            const bool touchesBack = plane.distanceTo(LeadingCorner({box.maxs, box.mins}, plane.normal)) < 0;
            if (touchesFront && touchesBack) {
                if (openBranches == AAS_MAX_OPEN_BRANCHES) {
                    BotPrint(BOTPRINT_ERROR, "AAS_LinkEntity: stack overflow\n");
                    return false;
                }
                if (!linkBelow(node.back, openBranches + 1)) return false;
            }
            number = touchesFront ? node.front : touchesBack ? node.back : 0;
        }
        return number == 0 || linkArea(-number);
    }
};

}  // namespace

void AAS_InitLinkHeap() {
    if (heap.empty()) {
        const int count = BotVar_Ensure("max_aaslinks", "6144").integer();
        heap = BotMem_NewArray<aas_link_t>(std::clamp(count, MIN_LINKS, MAX_LINKS));
    }
    freeLinks = nullptr;
    // Pushes every link, used or not, so chains made earlier are void and the area lists must be
    // made anew as well.
    std::ranges::for_each(heap, AAS_FreeLink);
}

void AAS_FreeLinkHeap() {
    BotMem_FreeArray(heap);
    freeLinks = nullptr;
}

void AAS_InitAreaEntityLists() {
    AAS_FreeAreaEntityLists();
    areaLists = BotMem_NewArray<AreaList>(aasworld.areas.size());
}

void AAS_FreeAreaEntityLists() { BotMem_FreeArray(areaLists); }

aas_link_t* AAS_LinkEntity(const Bounds& box, int entity) {
    if (!aasworld.loaded || areaLists.empty()) {
        BotPrint(BOTPRINT_ERROR, "AAS_LinkEntity: aas not loaded\n");
        return nullptr;
    }
    BoxLinker linker{box, entity};
    linker.linkBelow(AAS_ROOT_NODE, 1);
    return linker.chain;
}

aas_link_t* AAS_LinkPlayerBox(const Bounds& box, int entity, int presenceType) {
    const Bounds player = AAS_PresenceTypeBoundingBox(presenceType);
    // Growing the box lets the player count as a point: for a player from -15 to 15, a box from
    // 100 to 110 becomes 85 to 125.
    return AAS_LinkEntity({box.mins - player.maxs, box.maxs - player.mins}, entity);
}

void AAS_ReleaseAreaLinks(aas_link_t* chain) {
    while (chain) {
        // Steps on first, because freeing overwrites `nextOfEntity`. A link without a predecessor
        // heads its list, so the list's own pointer moves instead.
        aas_link_t& link = *std::exchange(chain, chain->nextOfEntity);
        (link.previousInArea ? link.previousInArea->nextInArea : areaLists[link.area].first) = link.nextInArea;
        if (link.nextInArea) link.nextInArea->previousInArea = link.previousInArea;
        AAS_FreeLink(link);
    }
}

int AAS_BestLinkedArea(const aas_link_t* chain) {
    for (const aas_link_t* link = chain; link; link = link->nextOfEntity) {
        if (aasworld.settings[link->area].flags & (AREAFLAG_GROUNDED | AREAFLAG_LIQUID)) return link->area;
    }
    return chain ? chain->area : 0;
}

const aas_link_t* AAS_FirstLinkInArea(int area) {
    return IsIndex(area, std::ssize(areaLists)) ? areaLists[area].first : nullptr;
}

int AAS_AreasInBox(const Bounds& box, std::span<int32_t> areas) {
    aas_link_t* chain = AAS_LinkEntity(box, AAS_NO_ENTITY);
    int count = 0;
    for (const aas_link_t* link = chain; link && count < std::ssize(areas); link = link->nextOfEntity) {
        areas[count++] = link->area;
    }
    // Left linked, these areas would be skipped for the next box without an entity.
    AAS_ReleaseAreaLinks(chain);
    return count;
}
