// The images that the renderer draws itself.
#pragma once

/// Fills `standardImages`, but for its scratch images.
void R_MakeStandardImages();
