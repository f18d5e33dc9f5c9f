// Reading the picture back from OpenGL, as the display shows it, into files and video frames.
#pragma once

#include <string_view>

#include "renderer/backend/capture/request.h"
#include "renderer/gl/driver.h"

/// These take `size` pixels from the bottom left, and return false when the file could not be written.
bool R_WriteShotTGA(PixelSize size, std::string_view path);
bool R_WriteShotJPG(PixelSize size, std::string_view path);
bool R_WriteShotBMP(PixelSize size, std::string_view path);

/// Reduces the picture to the small TGA that menus show for a map.
bool R_WriteLevelShot(PixelSize size, std::string_view path);

void R_CopyShotToClipboard(PixelSize size);

/// Does nothing when the request's buffers are too small for its size.
void R_WriteVideoFrame(const VideoRequest& request);
