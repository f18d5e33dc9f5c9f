/*
 * Drives the division into clusters: it settles which areas are marked as portals, repeats whole
 * attempts until one holds, and then copies that attempt's tables into `aasworld`. The portal
 * marks and the areas' cluster numbers live in the shared settings, so they outlast an attempt,
 * while its tables do not. The marks must be complete before the search, which only takes them
 * away.
 */
#include "botlib/aas/cluster/clusters.h"

#include <algorithm>
#include <optional>

#include "botlib/aas/cluster/candidates.h"
#include "botlib/aas/cluster/flood.h"
#include "botlib/aas/reach/area_tests.h"
#include "botlib/log.h"
#include "botlib/variables.h"

namespace {

/// Gives every area with the one content the other as well.
void ImplyContents(int32_t present, int32_t implied) {
    for (int area = 1; area < aasworld.areas.size(); ++area) {
        if (AAS_AreaHolds(area, present)) aasworld.settings[area].contents |= implied;
    }
}

void ReportForcedPortals() {
    int count = 0;
    for (int area = 1; area < aasworld.areas.size(); ++area) {
        if (!AAS_AreaIsClusterPortal(area)) continue;
        BotLog_Write("area %d is a forced portal area\r\n", area);
        ++count;
    }
    BotPrint(BOTPRINT_MESSAGE, "%6d forced portal areas\n", count);
}

// One check may mark several areas, so the count grows by its result. Marked areas that come later
// in the loop are then passed over as portals.
void MarkPossiblePortals() {
    int count = 0;
    for (int area = 1; area < aasworld.areas.size(); ++area) {
        if (!AAS_AreaIsClusterPortal(area) && AAS_AreaIsGrounded(area)) count += AAS_CheckPortalCandidate(area);
    }
    BotPrint(BOTPRINT_MESSAGE, "\r%6d possible portal areas\n", count);
}

std::ptrdiff_t CountPortalMarks() {
    return std::ranges::count_if(aasworld.settings, [](const aas_area_settings_t& settings) {
        return (settings.contents & AREACONT_CLUSTERPORTAL) != 0;
    });
}

/// Tries with ever fewer portals until each separates two clusters. None when a failure was no portal's fault,
/// since the next attempt would only repeat it.
std::optional<Clustering> FindClustering() {
    BotPrint(BOTPRINT_MESSAGE, "\r%6d removed portal areas", 0);
    // A failed attempt takes away at most one mark, so the counter equals the marks lost. Going
    // from 12 marks to 11 earns another try, while staying at 12 ends the search. As marks only
    // dwindle, the loop ends.
    for (int removed = 0;; ++removed) {
        BotPrint(BOTPRINT_MESSAGE, "\r%6d", removed);
        const std::ptrdiff_t marks = CountPortalMarks();
        Clustering clustering;
        AAS_MakePortals(clustering);
        if (AAS_FloodAllClusters(clustering) && AAS_CheckPortalSides(clustering)) return clustering;
        if (CountPortalMarks() == marks) return std::nullopt;
    }
}

// A failed assignment stops the chain with earlier tables already replaced, so the caller must
// then drop them all.
bool Install(const Clustering& clustering) {
    return aasworld.portals.assign(clustering.portals) && aasworld.portalIndex.assign(clustering.portalIndex) &&
           aasworld.clusters.assign(clustering.clusters);
}

// The areas' numbers have to go along with the tables, because a negative one is an index into
// `portals`.
void DropClusters() {
    AAS_ClearAreaClusters();
    aasworld.portals.clear();
    aasworld.portalIndex.clear();
    aasworld.clusters.clear();
}

void ReportClusters() {
    for (int portal = 1; portal < aasworld.portals.size(); ++portal) {
        BotLog_Write("portal %d: area %d\r\n", portal, aasworld.portals[portal].area);
    }
    BotPrint(BOTPRINT_MESSAGE, "%6d portals created\n", aasworld.portals.size());
    BotPrint(BOTPRINT_MESSAGE, "%6d clusters created\n", aasworld.clusters.size());

    int64_t total = 0;
    // These need 64 bits: a single cluster of 50000 areas already makes 2.5 billion pairs.
    int64_t areaPairs = 0;
    for (int cluster = 1; cluster < aasworld.clusters.size(); ++cluster) {
        const int64_t count = aasworld.clusters[cluster].reachAreaCount;
        BotPrint(BOTPRINT_MESSAGE, "cluster %d has %d reachability areas\n", cluster, count);
        total += count;
        areaPairs += count * count;
    }
    // A routing cache spends three bytes on each entry.
    BotPrint(BOTPRINT_MESSAGE, "%6i total reachability areas\n", total);
    // With clusters of 10 and 20 areas and a portal table of 4 records this gives 3 * (100 + 400 +
    // 30 * 4) = 1860.
    BotPrint(BOTPRINT_MESSAGE, "%6i AAS memory/CPU usage (the lower the better)\n",
             3 * (areaPairs + total * aasworld.portals.size()));
}

}  // namespace

bool AAS_BuildClusters() {
    // Either variable rebuilds clusters that already exist. Having no world loaded counts as
    // success, not as an error.
    const bool isForced = BotVar_GetNumber("forceclustering") != 0 || BotVar_GetNumber("forcereachability") != 0;
    if (!aasworld.loaded || (!aasworld.clusters.empty() && !isForced)) return true;

    ImplyContents(AREACONT_VIEWPORTAL, AREACONT_CLUSTERPORTAL);
    ReportForcedPortals();
    MarkPossiblePortals();
    // This comes before the search, which takes back only `AREACONT_CLUSTERPORTAL`: an area that
    // fails as a portal keeps its view mark.
    ImplyContents(AREACONT_CLUSTERPORTAL, AREACONT_VIEWPORTAL);

    const std::optional<Clustering> clustering = FindClustering();
    BotPrint(BOTPRINT_MESSAGE, "\n");
    if (!clustering || !Install(*clustering)) {
        DropClusters();
        AAS_ReportError("couldn't divide the areas into clusters\n");
        return false;
    }
    aasworld.needsSaving = true;
    ReportClusters();
    return true;
}
