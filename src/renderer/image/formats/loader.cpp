/*
 * Finds an image by name and decodes it with the first format that yields a picture.
 * `R_LoadImageFile` picks the candidates and `TryFormat` runs each through its loader in
 * `FORMATS`. An empty result means "try the next", whether the file is absent or its decoder
 * refused it.
 */
#include "renderer/image/formats/loader.h"

#include "base/text.h"

namespace {

// Taking the decoder as a template argument gives every instance the plain signature that
// `ImageFormat::load` needs.
template <auto Read>
std::optional<OwnedPicture> LoadWith(std::string_view path) {
    const FileBuffer file = engine.FileRead(path);
    if (!file) return std::nullopt;
    return Read(path, file.bytes());
}

std::optional<OwnedPicture> LoadThroughJpegService(std::string_view path) {
    const std::optional<Picture> picture = engine.JpegLoad(path);
    if (!picture) return std::nullopt;
    return OwnedPicture(*picture);
}

struct ImageFormat {
    std::string_view name;
    std::optional<OwnedPicture> (*load)(std::string_view path);
};

/// In order of preference.
constexpr ImageFormat FORMATS[] = {
    {"png", LoadWith<LoadPNG>},       {"tga", LoadWith<LoadTGA>}, {"jpg", LoadThroughJpegService},
    {"jpeg", LoadThroughJpegService}, {"pcx", LoadWith<LoadPCX>}, {"bmp", LoadWith<LoadBMP>},
};

std::optional<ImageFile> TryFormat(const ImageFormat& format, std::string_view path) {
    std::optional<OwnedPicture> picture = format.load(path);
    if (!picture) return std::nullopt;
    return ImageFile{decltype(ImageFile::path)(path), std::move(*picture)};
}

}  // namespace

std::optional<ImageFile> R_LoadImageFile(std::string_view name) {
    std::string_view stem = name.substr(0, GamePath::capacity());
    const ImageFormat* named = FindNamed(FORMATS, Com_PathExt(stem));
    if (named) {
        if (auto file = TryFormat(*named, stem)) return file;
        // "wall.tga" is tried as it stands, then as wall.png, wall.jpg, wall.jpeg, wall.pcx and
        // wall.bmp.
        stem = Com_PathStripExt(stem);
    }
    for (const ImageFormat& format : FORMATS) {
        if (&format == named) continue;
        if (auto file = TryFormat(format, Formatted<MAX_OSPATH>("%s.%s", stem, format.name))) return file;
    }
    return std::nullopt;
}
