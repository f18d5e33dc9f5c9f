// Reading and writing JPEG pictures, for textures, screenshots and video.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "api/picture.h"

/// The pixels are a zone block for the caller to free. None for a missing file and, with a message, a damaged one or
/// one too large or not in three colours.
std::optional<Picture> LoadJPG(std::string_view path);

/// The number of bytes written; 0, with a message, when the library fails. Too small a buffer is a fatal error.
std::size_t CompressJPGToBuffer(MutableBytes out, int quality, const FramePixels& frame);

/// False when nothing could be written.
bool WriteJPGFile(std::string_view path, int quality, const FramePixels& frame);
