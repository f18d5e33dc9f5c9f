// The statistics that `r_speeds` asks for.
#pragma once

/// Of this frame's front end and, since this frame's has not run yet, of the last frame's back end.
void R_PrintSpeeds();
