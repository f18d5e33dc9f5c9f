// Which parts of the world can be seen from where.
#pragma once

#include "renderer/world/world.h"

struct activeScene_t;

/// Without a world this is a drop error.
worldNode_t& R_PointInLeaf(Vec3 point);

/// Whether the second point may be visible from the first.
bool RE_PointInPVS(Vec3 from, Vec3 to);

/// Stamps the leaves that may be seen from `origin` and their ancestors, unless they are the last call's, and returns
/// the stamp.
uint32_t R_MarkVisibleLeaves(const activeScene_t& scene, Vec3 origin);

/// The cluster that the marking was made for; -1 before the first.
int R_ViewCluster();

/// Forgets the marking.
void R_ResetViewCluster();
