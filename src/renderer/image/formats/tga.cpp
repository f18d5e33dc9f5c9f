// TGA files: true colour, plain or run-length coded, and grey.
#include <algorithm>

#include "base/function.h"
#include "renderer/image/formats/readers.h"

namespace {

enum ImageType : uint8_t { TRUE_COLOR = 2, GREY = 3, RUN_LENGTH_TRUE_COLOR = 10 };

constexpr uint8_t TOP_DOWN_ATTRIBUTE = 0x20;
constexpr uint8_t REPEAT_BIT = 0x80;

// Mirrors the first 18 bytes of the file, so fields can be neither reordered nor resized. The nine
// raw bytes put `width` at offset 12; a 16-bit field at the odd offset 3 would bring in padding.
struct Header {
    uint8_t idLength;
    uint8_t colorMapType;
    ImageType imageType;
    std::array<uint8_t, 9> colorMapAndOrigin;
    uint16_t width;
    uint16_t height;
    uint8_t pixelSize;  // Bits.
    uint8_t attributes;

    // Widened before multiplying, since 65535 x 65535 does not fit an int.
    int64_t pixelCount() const { return int64_t{width} * height; }
    int pixelBytes() const { return pixelSize / 8; }
    bool hasColorPixels() const { return pixelSize == 24 || pixelSize == 32; }
};
static_assert(sizeof(Header) == 18);

std::optional<Header> ReadHeader(ByteReader& file, std::string_view path) {
    const auto header = file.read<Header>();
    if (file.overran()) return R_RefuseImage("LoadTGA: header too short (%s)\n", path);
    if (header.imageType != TRUE_COLOR && header.imageType != GREY && header.imageType != RUN_LENGTH_TRUE_COLOR) {
        return R_RefuseImage("LoadTGA: Only type 2 (RGB), 3 (gray), and 10 (RGB) TGA images supported\n");
    }
    if (header.colorMapType != 0) return R_RefuseImage("LoadTGA: colormaps not supported\n");
    // Grey files pass with any pixel size here and are sorted out in ReadPlain. Run-length files
    // are left with 3 or 4 bytes a pixel, which ForEachPacket counts on.
    if (header.imageType != GREY && !header.hasColorPixels()) {
        return R_RefuseImage("LoadTGA: Only 32 or 24 bit images supported (no colormaps)\n");
    }
    if (header.pixelCount() == 0 || header.pixelCount() > MAX_PICTURE_PIXELS) {
        return R_RefuseImage("LoadTGA: %s has an invalid image size\n", path);
    }
    // The identification field lies between the header and the pixels; its length byte may be 0.
    file.skip(header.idLength);
    if (file.overran()) return R_RefuseImage("LoadTGA: header too short (%s)\n", path);
    return header;
}

// Moves the caller's reader past the data, which is how ForEachPacket gets from one packet to the
// next.
std::optional<Bytes> TakeData(ByteReader& file, int64_t count, std::string_view path) {
    const Bytes data = file.bytes(count);
    if (file.overran()) return R_RefuseImage("LoadTGA: file truncated (%s)\n", path);
    return data;
}

std::optional<OwnedPicture> ReadPlain(const Header& header, ByteReader file, std::string_view path) {
    const std::optional<Bytes> data = TakeData(file, header.pixelCount() * header.pixelSize / 8, path);
    if (!data) return std::nullopt;
    // A grey file may still hold 24 or 32 bits a pixel and is then read as colour. What remains
    // for the grey branch is exactly one byte a pixel.
    if (header.pixelSize != 8 && !header.hasColorPixels()) {
        return R_RefuseImage("LoadTGA: illegal pixel_size '%d' in file '%s'\n", header.pixelSize, path);
    }
    OwnedPicture picture(header.width, header.height);
    if (header.hasColorPixels()) {
        ConvertBgrPixels(*data, header.pixelBytes(), picture.pixels);
    } else {
        std::ranges::transform(*data, picture.pixels.begin(), [](uint8_t grey) { return Rgba{grey, grey, grey, 255}; });
    }
    return picture;
}

// `first` counts pixels from the start of the picture. `data` holds a single pixel when `repeats`
// is set, otherwise all that the packet carries, which can be more than `count`.
struct Packet {
    int64_t first;
    int64_t count;  // Cut at the end of the picture.
    bool repeats;
    Bytes data;
};

/// False when the file ends too soon.
bool ForEachPacket(const Header& header, ByteReader file, std::string_view path, FunctionRef<void(Packet)> visit) {
    for (int64_t done = 0; done < header.pixelCount();) {
        const std::optional<Bytes> lead = TakeData(file, 1, path);
        if (!lead) return false;
        const bool repeats = lead->front() & REPEAT_BIT;
        // The low seven bits hold the count less one: 0x83 repeats one pixel 4 times, 0x02 is
        // followed by 3 separate pixels.
        const int64_t count = (lead->front() & ~REPEAT_BIT) + 1;
        const std::optional<Bytes> data = TakeData(file, (repeats ? 1 : count) * header.pixelBytes(), path);
        if (!data) return false;
        // Packets may run across rows and past the end. With 10 pixels in all and 8 done, a packet
        // of 5 is passed on as 2, though its data is taken whole.
        visit({done, std::min(count, header.pixelCount() - done), repeats, *data});
        done += count;
    }
    return true;
}

std::optional<OwnedPicture> ReadRunLength(const Header& header, ByteReader file, std::string_view path) {
    // Finds a short file before the picture is allocated.
    if (!ForEachPacket(header, file, path, [](Packet) {})) return std::nullopt;
    OwnedPicture picture(header.width, header.height);
    // The same bytes were walked to the end above, so the result needs no second test.
    ForEachPacket(header, file, path, [&](Packet packet) {
        const std::span<Rgba> run = picture.pixels.subspan(packet.first, packet.count);
        // `run` has at least one pixel, because packets are visited only while pixels are missing.
        // For separate pixels its size also bounds the conversion, so data beyond a cut is
        // ignored.
        ConvertBgrPixels(packet.data, header.pixelBytes(), packet.repeats ? run.first(1) : run);
        if (packet.repeats) std::ranges::fill(run.subspan(1), run.front());
    });
    return picture;
}

}  // namespace

std::optional<OwnedPicture> LoadTGA(std::string_view path, Bytes file) {
    ByteReader reader(file);
    const std::optional<Header> header = ReadHeader(reader, path);
    if (!header) return std::nullopt;
    std::optional<OwnedPicture> picture =
        (header->imageType == RUN_LENGTH_TRUE_COLOR ? ReadRunLength : ReadPlain)(*header, reader, path);
    if (!picture) return std::nullopt;
    // The file's first row is the bottom one. Going to half the height swaps each pair once; of 5
    // rows, 0 and 4 then 1 and 3 change places, and the middle one stays.
    for (int y = 0; y < picture->height / 2; ++y) {
        std::ranges::swap_ranges(picture->row(y), picture->row(picture->height - 1 - y));
    }
    if (header->attributes & TOP_DOWN_ATTRIBUTE) {
        R_DevPrint("WARNING: '%s' TGA file header declares top-down image, ignoring\n", path);
    }
    return picture;
}
