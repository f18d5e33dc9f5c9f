// The game's movement rules and the cost of each way to travel, from the library's variables.
#pragma once

void AAS_LoadPhysicsSettings();
