// Background music, read from its file as the raw-sample queue empties.
#pragma once

#include <optional>
#include <string_view>

void S_StartBackgroundTrack(std::string_view intro, std::string_view loop);
void S_StopBackgroundTrack();

/// Tops the queue up.
void S_UpdateMusic();

/// None while no track plays.
std::optional<std::string_view> S_BackgroundLoopName();
