// Uncompressed Windows bitmaps of 8 bits per pixel and more.
#include <algorithm>
#include <cstdlib>

#include "renderer/image/formats/readers.h"

namespace {

constexpr int64_t FILE_HEADER_BYTES = 14;
/// Holds all the fields read here. Later kinds of the header add to it, and a palette follows the whole.
constexpr uint32_t USUAL_INFO_HEADER_BYTES = 40;
/// The OS/2 2.x header may stop after the bits per pixel, without the compression: there is none then.
constexpr uint32_t SHORTEST_INFO_HEADER_BYTES = 16;
constexpr int64_t HEADER_BYTES = FILE_HEADER_BYTES + USUAL_INFO_HEADER_BYTES;
constexpr int64_t COLOR_COUNT_OFFSET = 46;
constexpr int PALETTE_ENTRY_BYTES = 4;
constexpr uint32_t MAX_PALETTE_ENTRIES = 256;
/// Even when the file's palette is shorter, an 8-bit file is refused below this length.
constexpr int64_t MIN_PALETTED_FILE_BYTES = HEADER_BYTES + MAX_PALETTE_ENTRIES * PALETTE_ENTRY_BYTES;
constexpr int ROW_ALIGNMENT = 4;

struct Header {
    std::string_view identifier;
    uint32_t fileSize = 0;
    uint32_t dataOffset = 0;
    int64_t width = 0;
    int64_t height = 0;
    uint16_t bitsPerPixel = 0;
    uint32_t compression = 0;
    Bytes palette;
};

/// Where the palette begins. Sizes too small for the fields read here belong to no header that this reader knows, and
/// count as the usual one.
int64_t InfoHeaderEnd(uint32_t infoHeaderBytes) {
    return FILE_HEADER_BYTES +
           (infoHeaderBytes < SHORTEST_INFO_HEADER_BYTES ? USUAL_INFO_HEADER_BYTES : infoHeaderBytes);
}

uint32_t PaletteEntries(ByteReader file, uint32_t infoHeaderBytes) {
    // Art with the usual header has always had all its entries read, whatever it declares.
    if (infoHeaderBytes <= USUAL_INFO_HEADER_BYTES) return MAX_PALETTE_ENTRIES;
    file.seek(COLOR_COUNT_OFFSET);
    const uint32_t declared = file.u32();
    return declared == 0 ? MAX_PALETTE_ENTRIES : std::min(declared, MAX_PALETTE_ENTRIES);
}

Bytes ReadPalette(ByteReader& file, uint32_t infoHeaderBytes) {
    file.seek(MIN_PALETTED_FILE_BYTES);
    const uint32_t entries = PaletteEntries(file, infoHeaderBytes);
    file.seek(InfoHeaderEnd(infoHeaderBytes));
    return file.bytes(int64_t{entries} * PALETTE_ENTRY_BYTES);
}

std::optional<Header> ReadHeader(ByteReader file, std::string_view path) {
    Header header;
    header.identifier = AsText(file.bytes(2));
    header.fileSize = file.u32();
    file.skip(4);
    header.dataOffset = file.u32();
    const uint32_t infoHeaderBytes = file.u32();
    header.width = file.i32();
    header.height = std::abs(int64_t{file.i32()});
    file.skip(2);
    header.bitsPerPixel = file.u16();
    const bool holdsCompression =
        file.position() + int64_t{sizeof header.compression} <= InfoHeaderEnd(infoHeaderBytes);
    if (holdsCompression) header.compression = file.u32();
    file.seek(HEADER_BYTES);
    if (header.bitsPerPixel == 8) header.palette = ReadPalette(file, infoHeaderBytes);
    if (file.overran()) return R_RefuseImage("LoadBMP: header too short (%s)\n", path);
    return header;
}

/// The header if this reader takes the file.
std::optional<Header> Checked(const Header& header, std::size_t fileSize, std::string_view path) {
    if (header.dataOffset > fileSize) return R_RefuseImage("LoadBMP: invalid offset value in header (%s)\n", path);
    if (header.identifier != "BM") return R_RefuseImage("LoadBMP: only Windows-style BMP files supported (%s)\n", path);
    if (header.fileSize != fileSize) {
        return R_RefuseImage("LoadBMP: header size does not match file size (%u vs. %u) (%s)\n", header.fileSize,
                             fileSize, path);
    }
    if (header.compression != 0) return R_RefuseImage("LoadBMP: only uncompressed BMP files supported (%s)\n", path);
    if (header.bitsPerPixel < 8) {
        return R_RefuseImage("LoadBMP: monochrome and 4-bit BMP files not supported (%s)\n", path);
    }
    if (header.bitsPerPixel % 8 != 0 || header.bitsPerPixel > 32) {
        return R_RefuseImage("LoadBMP: illegal pixel_size '%hu' in file '%s'\n", header.bitsPerPixel, path);
    }
    if (header.width < 1 || header.height == 0 || header.width * header.height > MAX_PICTURE_PIXELS) {
        return R_RefuseImage("LoadBMP: %s has an invalid image size\n", path);
    }
    return header;
}

Rgba FromPalette(Bytes palette, uint8_t index) {
    const std::size_t offset = std::size_t{index} * PALETTE_ENTRY_BYTES;
    if (offset >= palette.size()) return {0, 0, 0, 255};  // An entry that the file did not declare.
    const Bytes entry = palette.subspan(offset);
    return {entry[2], entry[1], entry[0], 255};
}

/// Five bits each of red, green and blue.
Rgba FromPacked(uint16_t value) {
    const auto channel = [value](int shift) { return static_cast<uint8_t>((value >> shift) << 3); };
    return {channel(10), channel(5), channel(0), 255};
}

void ConvertRow(const Header& header, ByteReader row, std::span<Rgba> pixels) {
    if (header.bitsPerPixel == 8) {
        std::ranges::generate(pixels, [&] { return FromPalette(header.palette, row.u8()); });
    } else if (header.bitsPerPixel == 16) {
        std::ranges::generate(pixels, [&] { return FromPacked(row.u16()); });
    } else {
        ConvertBgrPixels(row.rest(), header.bitsPerPixel / 8, pixels);
    }
}

}  // namespace

std::optional<OwnedPicture> LoadBMP(std::string_view path, Bytes file) {
    const std::optional<Header> read = ReadHeader(ByteReader(file), path);
    const std::optional<Header> header = read ? Checked(*read, file.size(), path) : std::nullopt;
    if (!header) return std::nullopt;
    const int64_t rowBytes = RoundUp(header->width * header->bitsPerPixel / 8, ROW_ALIGNMENT);
    ByteReader rows = ByteReader(file).slice(header->dataOffset, rowBytes * header->height);
    if (rows.overran()) return R_RefuseImage("LoadBMP: file truncated (%s)\n", path);

    OwnedPicture picture(static_cast<int>(header->width), static_cast<int>(header->height));
    for (int y = picture.height - 1; y >= 0; --y) ConvertRow(*header, ByteReader(rows.bytes(rowBytes)), picture.row(y));
    return picture;
}
