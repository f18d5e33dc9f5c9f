// TGA files: true colour, plain or run-length coded, and grey.
#include <algorithm>

#include "base/function.h"
#include "renderer/image/formats/readers.h"

namespace {

enum ImageType : uint8_t { TRUE_COLOR = 2, GREY = 3, RUN_LENGTH_TRUE_COLOR = 10 };

constexpr uint8_t TOP_DOWN_ATTRIBUTE = 0x20;
constexpr uint8_t REPEAT_BIT = 0x80;

struct Header {
    uint8_t idLength;
    uint8_t colorMapType;
    ImageType imageType;
    std::array<uint8_t, 9> colorMapAndOrigin;
    uint16_t width;
    uint16_t height;
    uint8_t pixelSize;  // Bits.
    uint8_t attributes;

    int64_t pixelCount() const { return int64_t{width} * height; }
    int pixelBytes() const { return pixelSize / 8; }
    bool hasColorPixels() const { return pixelSize == 24 || pixelSize == 32; }
};
static_assert(sizeof(Header) == 18);

Header ReadHeader(ByteReader& file, std::string_view path) {
    const auto header = file.read<Header>();
    if (file.overran()) R_RaiseError(ERR_DROP, "LoadTGA: header too short (%s)", path);
    if (header.imageType != TRUE_COLOR && header.imageType != GREY && header.imageType != RUN_LENGTH_TRUE_COLOR) {
        R_RaiseError(ERR_DROP, "LoadTGA: Only type 2 (RGB), 3 (gray), and 10 (RGB) TGA images supported");
    }
    if (header.colorMapType != 0) R_RaiseError(ERR_DROP, "LoadTGA: colormaps not supported");
    if (header.imageType != GREY && !header.hasColorPixels()) {
        R_RaiseError(ERR_DROP, "LoadTGA: Only 32 or 24 bit images supported (no colormaps)");
    }
    if (header.pixelCount() == 0 || header.pixelCount() > MAX_PICTURE_PIXELS) {
        R_RaiseError(ERR_DROP, "LoadTGA: %s has an invalid image size", path);
    }
    file.skip(header.idLength);
    if (file.overran()) R_RaiseError(ERR_DROP, "LoadTGA: header too short (%s)", path);
    return header;
}

Bytes TakeData(ByteReader& file, int64_t count, std::string_view path) {
    const Bytes data = file.bytes(count);
    if (file.overran()) R_RaiseError(ERR_DROP, "LoadTGA: file truncated (%s)", path);
    return data;
}

OwnedPicture ReadPlain(const Header& header, ByteReader file, std::string_view path) {
    const Bytes data = TakeData(file, header.pixelCount() * header.pixelSize / 8, path);
    if (header.pixelSize != 8 && !header.hasColorPixels()) {
        R_RaiseError(ERR_DROP, "LoadTGA: illegal pixel_size '%d' in file '%s'", header.pixelSize, path);
    }
    OwnedPicture picture(header.width, header.height);
    if (header.hasColorPixels()) {
        ConvertBgrPixels(data, header.pixelBytes(), picture.pixels);
    } else {
        std::ranges::transform(data, picture.pixels.begin(), [](uint8_t grey) { return Rgba{grey, grey, grey, 255}; });
    }
    return picture;
}

struct Packet {
    int64_t first;
    int64_t count;  // Cut at the end of the picture.
    bool repeats;
    Bytes data;
};

void ForEachPacket(const Header& header, ByteReader file, std::string_view path, FunctionRef<void(Packet)> visit) {
    for (int64_t done = 0; done < header.pixelCount();) {
        const uint8_t lead = TakeData(file, 1, path)[0];
        const bool repeats = lead & REPEAT_BIT;
        const int64_t count = (lead & ~REPEAT_BIT) + 1;
        const Bytes data = TakeData(file, (repeats ? 1 : count) * header.pixelBytes(), path);
        visit({done, std::min(count, header.pixelCount() - done), repeats, data});
        done += count;
    }
}

OwnedPicture ReadRunLength(const Header& header, ByteReader file, std::string_view path) {
    ForEachPacket(header, file, path, [](Packet) {});  // Finds a short file before the picture is allocated.
    OwnedPicture picture(header.width, header.height);
    ForEachPacket(header, file, path, [&](Packet packet) {
        const std::span<Rgba> run = picture.pixels.subspan(packet.first, packet.count);
        ConvertBgrPixels(packet.data, header.pixelBytes(), packet.repeats ? run.first(1) : run);
        if (packet.repeats) std::ranges::fill(run.subspan(1), run.front());
    });
    return picture;
}

}  // namespace

OwnedPicture LoadTGA(std::string_view path, Bytes file) {
    ByteReader reader(file);
    const Header header = ReadHeader(reader, path);
    OwnedPicture picture =
        (header.imageType == RUN_LENGTH_TRUE_COLOR ? ReadRunLength : ReadPlain)(header, reader, path);
    for (int y = 0; y < picture.height / 2; ++y) {
        std::ranges::swap_ranges(picture.row(y), picture.row(picture.height - 1 - y));
    }
    if (header.attributes & TOP_DOWN_ATTRIBUTE) {
        R_DevPrint("WARNING: '%s' TGA file header declares top-down image, ignoring\n", path);
    }
    return picture;
}
