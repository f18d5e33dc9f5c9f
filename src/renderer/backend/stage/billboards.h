// The deforms that take the batch for a row of quads, and turn or replace them.
#pragma once

#include <string_view>

/// Each quad becomes a square that faces the viewer.
void RB_DeformAutosprite();

/// Each quad turns towards the viewer about its long axis.
void RB_DeformAutosprite2();

/// The text takes the place of the first quad, at its height. The texture holds 16 rows of 16 characters.
void RB_DeformText(std::string_view text);
