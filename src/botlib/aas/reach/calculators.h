// The calculators, each of which knows some ways to travel and adds links for them. They need the link heap.
#pragma once

/// For one ordered pair of areas. Each returns whether it made a link from the first to the second.
bool AAS_CalcSwimReach(int from, int to);
/// Over an edge that the two floors share.
bool AAS_CalcWalkReach(int from, int to);
/// Between floors above one another's edge: a step, a barrier, the bank of a pool or a drop.
bool AAS_CalcLedgeReach(int from, int to);
/// Makes its links both ways, and may lead to the floor below the ladder instead.
bool AAS_CalcLadderReach(int from, int to);
/// Across a gap, with or without a jump.
bool AAS_CalcJumpReach(int from, int to);
/// Only into an area that `AAS_MarkWeaponJumpAreas` has marked.
bool AAS_CalcWeaponJumpReach(int from, int to);

/// To the floors below the walls of the second area.
void AAS_CalcGrappleReach(int from, int wallArea);

/// From each edge of the area's floor to whatever lies below it.
void AAS_CalcDropOffReach(int area);

/// For all of the map's entities of one kind.
void AAS_CalcJumpPadReach();
void AAS_CalcTeleporterReach();
void AAS_CalcElevatorReach();
void AAS_CalcBobbingReach();

/// Flags the areas that are worth a weapon jump: those with a prized item or a jump pad.
void AAS_MarkWeaponJumpAreas();
