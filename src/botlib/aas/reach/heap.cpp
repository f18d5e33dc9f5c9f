/*
 * Gathers links in one list per area, then copies them into the world's flat array.
 * AAS_SetupReachHeap has to run first, with the world's areas already in place, because their
 * number sizes the lists. Links handed out are counted, and that count sizes the final array.
 */
#include "botlib/aas/reach/heap.h"

#include <utility>

#include "botlib/aas/world.h"

namespace {

AasLump<aas_reach_link_t> heap;
AasLump<aas_reach_link_t*> lists;  // By the area left; the newest link comes first.
aas_reach_link_t* freeLinks = nullptr;
int linksInUse = 0;

}  // namespace

bool AAS_SetupReachHeap() {
    AAS_FreeReachHeap();
    if (!heap.reset(AAS_MAX_REACHABILITYSIZE) || !lists.reset(aasworld.areas.size())) return false;
    // Runs backwards so that heap[0] ends up at the front and is handed out first.
    for (int i = heap.size() - 1; i >= 0; --i) heap[i].next = std::exchange(freeLinks, &heap[i]);
    return true;
}

void AAS_FreeReachHeap() {
    heap.clear();
    lists.clear();
    freeLinks = nullptr;
    linksInUse = 0;
}

aas_reach_link_t* AAS_NewReachLink() {
    aas_reach_link_t* const link = freeLinks;
    if (!link) return nullptr;
    freeLinks = std::exchange(link->next, nullptr);
    if (!freeLinks) AAS_ReportError("AAS_MAX_REACHABILITYSIZE\n");
    ++linksInUse;
    return link;
}

void AAS_ReleaseReachLink(aas_reach_link_t& link) {
    // Overwriting the whole link also zeroes its reachability, which AAS_NewReachLink relies on
    // for reused links.
    link = {.next = std::exchange(freeLinks, &link)};
    --linksInUse;
}

bool AAS_AddReachLink(int fromArea, const aas_reachability_t& reach) {
    aas_reach_link_t* const link = reach.area != 0 ? AAS_NewReachLink() : nullptr;
    if (!link) return false;
    *link = {reach, std::exchange(lists[fromArea], link)};
    return true;
}

bool AAS_HasReachLink(int fromArea, int toArea) {
    for (const aas_reach_link_t* link = lists[fromArea]; link; link = link->next) {
        if (link->reach.area == toArea) return true;
    }
    return false;
}

bool AAS_CommitReachLinks() {
    for (aas_area_settings_t& settings : aasworld.settings) settings.firstReach = settings.reachCount = 0;
    if (!aasworld.reachabilities.reset(1 + linksInUse)) return false;

    // Entry 0 stays unused. If areas 0, 1 and 2 have 0, 2 and 1 links, their firstReach values are
    // 1, 1 and 3.
    int count = 1;
    for (int area = 0; area < aasworld.areas.size(); ++area) {
        aas_area_settings_t& settings = aasworld.settings[area];
        settings.firstReach = count;
        for (const aas_reach_link_t* link = lists[area]; link; link = link->next) {
            aasworld.reachabilities[count++] = link->reach;
        }
        settings.reachCount = count - settings.firstReach;
    }
    return true;
}
