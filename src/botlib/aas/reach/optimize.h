// Stripping the world's geometry down to what bots need once the reachabilities are known.
#pragma once

void AAS_OptimizeWorld();
