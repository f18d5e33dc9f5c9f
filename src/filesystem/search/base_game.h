// The check that the base game's archives are all there.
#pragma once

/// Explains what is missing or altered. Missing archives are fatal unless a modification can stand in for them.
void FS_CheckBaseGame();
