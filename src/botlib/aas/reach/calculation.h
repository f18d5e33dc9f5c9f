// Calculating the reachabilities of a map whose file has none, a slice each frame.
#pragma once

/// Decides whether the loaded map needs a calculation, and prepares it.
void AAS_BeginReachability();

/// True while work remains.
bool AAS_ReachabilityStep();

/// Drops a calculation that is under way, with its memory. It works at any time.
void AAS_EndReachability();
