// The sounds of what happens, and the music.
#pragma once

#include "api/client_records.h"
#include "base/rotation.h"

void LoadSounds();

/// Plays what happened between two snapshots.
void PlayEvents(const cgSnapshot_t& before, const cgSnapshot_t& after);

void PlaceEars(int32_t client, Vec3 origin, const Mat3& axis);
