// Flat pictures, and the frames of cinematics that are drawn as such.
#pragma once

#include <span>

#include "renderer/backend/frame/commands.h"

/// Adds the picture to the batch, which stays open for the next.
void RB_DrawPicture(const rcStretchPic_t& picture);

/// Loads the cinematic's image at once, unless it has this size already and the pixels are not `dirty`.
void RE_UploadCinematicFrame(int columns, int rows, std::span<const Rgba> pixels, int cinematic, bool dirty);

/// Uploads the frame and queues its picture. A size that is not two powers of two is a drop error.
void Draw_StretchRaw(int x, int y, int width, int height, int columns, int rows, std::span<const Rgba> pixels,
                     int cinematic, bool dirty);
