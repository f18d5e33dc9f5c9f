// Links between boxes and the areas that they touch. They come from a fixed heap, so linking allocates nothing.
#pragma once

#include <cstdint>
#include <span>

#include "base/geometry.h"

/// The entity number of a box that is only linked to find its areas. Release one such chain before making the next.
constexpr int AAS_NO_ENTITY = -1;

/// One entity in one area.
struct aas_link_t {
    int entity;
    int area;
    aas_link_t* previousInArea;
    aas_link_t* nextInArea;
    aas_link_t* nextOfEntity;  // The chain runs from the newest link to the oldest.
};

/// Makes every link free. The heap has "max_aaslinks" of them, as that was when it was first needed.
void AAS_InitLinkHeap();
void AAS_FreeLinkHeap();

/// An empty list for each area of the loaded map.
void AAS_InitAreaEntityLists();
void AAS_FreeAreaEntityLists();

/// The chain of the box's links, in world coordinates; only a part of it when the heap runs out.
aas_link_t* AAS_LinkEntity(const Bounds& box, int entity);

/// The same for the areas from which a player of this presence type could touch the box.
aas_link_t* AAS_LinkPlayerBox(const Bounds& box, int entity, int presenceType);

void AAS_ReleaseAreaLinks(aas_link_t* chain);

/// The first area of the chain with ground or liquid, or else its first, or else 0.
int AAS_BestLinkedArea(const aas_link_t* chain);

/// The head of the area's list, to follow by `nextInArea`.
const aas_link_t* AAS_FirstLinkInArea(int area);

/// Returns how many areas it wrote.
int AAS_AreasInBox(const Bounds& box, std::span<int32_t> areas);
