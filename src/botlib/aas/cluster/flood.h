// One attempt to divide the world at the areas that are marked as portals.
#pragma once

#include <vector>

#include "botlib/aas/records.h"

/// The tables of an attempt, each with its unused record 0. What concerns an area goes straight into its settings.
struct Clustering {
    std::vector<aas_portal_t> portals{aas_portal_t{}};
    std::vector<int32_t> portalIndex;
    std::vector<aas_cluster_t> clusters{aas_cluster_t{}};
};

/// A portal for each marked area, as yet without clusters.
void AAS_MakePortals(Clustering& clustering);

/// Joins areas along their reachabilities. False on a conflict; a portal that caused it has lost its mark.
bool AAS_FloodAllClusters(Clustering& clustering);

/// False when a portal borders fewer than two clusters; the first such has lost its mark.
bool AAS_CheckPortalSides(const Clustering& clustering);

/// Takes every area out of its cluster.
void AAS_ClearAreaClusters();
