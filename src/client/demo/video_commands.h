// Turning the demo that plays into a video.
#pragma once

#include <string_view>

/// "video" and "video-pipe".
void CL_Video_f();
void CL_CompleteVideoName(std::string_view args, int argNumber);
