// Finding an image's file under any of the known extensions.
#pragma once

#include <optional>
#include <string_view>

#include "renderer/image/formats/readers.h"
#include "renderer/image/image.h"

struct ImageFile {
    decltype(image_t::fileName) path;
    OwnedPicture picture;
};

/// Tries the name's own extension first, then the others in its place. An unknown extension stays part of the name.
std::optional<ImageFile> R_LoadImageFile(std::string_view name);
