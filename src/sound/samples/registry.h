// The table of registered sounds. A handle is an index into it.
#pragma once

#include <span>

#include "sound/samples/sfx.h"
#include "sound/sound.h"

std::span<sfx_t> S_Sounds();
void S_ForgetSounds();

/// Makes the pool and registers the default sound, unless that has been done since the sounds were forgotten.
void S_PrepareRegistry();

sfxHandle_t S_RegisterSound(std::string_view name);

/// The sound, loaded again if it was evicted. Null for a bad handle, with a warning in the name of `caller`.
sfx_t* S_SoundToPlay(sfxHandle_t handle, const char* caller);

void S_PrintList();
