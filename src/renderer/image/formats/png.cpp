// PNG files: their chunks, their compression and their interlacing. Checksums are not tested; stored art has bad ones.
#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <vector>

#include "base/scope_guard.h"
#include "renderer/image/formats/png_rows.h"
#include "renderer/image/formats/readers.h"

namespace {

constexpr std::string_view SIGNATURE = "\x89PNG\r\n\x1A\n";
constexpr std::size_t HEADER_BYTES = 13;
constexpr int CRC_BYTES = 4;
constexpr std::size_t ZLIB_HEADER_BYTES = 2;
constexpr std::size_t ZLIB_TRAILER_BYTES = 4;

/// Deflate cannot pack tighter.
constexpr int64_t MAX_INFLATION = 1032;
/// Data that claims to inflate to more than this has to prove it before it gets the memory.
constexpr int64_t MAX_BYTES_ON_TRUST = 32 << 20;

struct Chunk {
    std::string_view type;  // Empty at the end of the file.
    Bytes data;
    bool truncated = false;
};

Chunk ReadChunk(ByteReader& file) {
    const uint32_t length = file.u32BigEndian();
    Chunk chunk{AsText(file.bytes(4)), file.bytes(length), file.overran()};
    file.skip(CRC_BYTES);
    return chunk;
}

/// Moves `file` past the next chunk of the type, if there is one.
std::optional<Chunk> FindChunk(ByteReader& file, std::string_view type) {
    for (Chunk chunk = ReadChunk(file); !chunk.type.empty(); chunk = ReadChunk(file)) {
        if (chunk.type == type) return chunk;
    }
    return std::nullopt;
}

/// The pixels that one pass over the picture holds: every `stepX`-th of every `stepY`-th row.
struct Pass {
    int firstX;
    int firstY;
    int stepX;
    int stepY;

    int columns(int width) const { return (width - firstX + stepX - 1) / stepX; }
    int rows(int height) const { return (height - firstY + stepY - 1) / stepY; }
};

constexpr Pass ONE_PASS[] = {{0, 0, 1, 1}};
constexpr Pass ADAM7_PASSES[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                 {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

struct Header {
    int width = 0;
    int height = 0;
    PngPixelFormat format;
    std::span<const Pass> passes;

    /// Of all rows of all passes, each with its filter byte.
    int64_t filteredBytes() const {
        int64_t total = 0;
        for (const Pass& pass : passes) {
            if (pass.columns(width) > 0) total += (format.rowBytes(pass.columns(width)) + 1) * pass.rows(height);
        }
        return total;
    }
};

std::optional<Header> ReadHeader(ByteReader& file, std::string_view path) {
    if (AsText(file.bytes(SIGNATURE.size())) != SIGNATURE) return std::nullopt;
    const Chunk chunk = ReadChunk(file);
    if (chunk.type != "IHDR" || chunk.data.size() != HEADER_BYTES) return std::nullopt;

    ByteReader fields(chunk.data);
    const uint32_t width = fields.u32BigEndian();
    const uint32_t height = fields.u32BigEndian();
    if (width == 0 || height == 0 || width > MAX_PICTURE_PIXELS / height) {
        R_PrintWarning("%s: invalid image size\n", path);
        return std::nullopt;
    }
    Header header{static_cast<int>(width), static_cast<int>(height)};
    header.format.bitDepth = fields.u8();
    header.format.colorType = fields.read<PngColorType>();
    const uint8_t compressionMethod = fields.u8();
    const uint8_t filterMethod = fields.u8();
    const uint8_t interlaceMethod = fields.u8();
    if (compressionMethod != 0 || filterMethod != 0 || interlaceMethod > 1) return std::nullopt;
    if (header.format.bitsPerPixel() == 0) return std::nullopt;
    header.passes = interlaceMethod == 0 ? std::span<const Pass>(ONE_PASS) : ADAM7_PASSES;
    return header;
}

/// The number of colours; 0 for a chunk that is no palette.
std::size_t ReadPalette(Bytes data, PngPixelFormat& format) {
    if (data.empty() || data.size() % 3 != 0 || data.size() / 3 > format.palette.size()) return 0;
    ByteReader colors(data);  // Its zeros beyond the end make the remaining entries black.
    for (Rgba& entry : format.palette) entry = {colors.u8(), colors.u8(), colors.u8(), 255};
    return data.size() / 3;
}

bool ReadTransparency(Bytes data, std::size_t colors, PngPixelFormat& format) {
    ByteReader values(data);
    const auto sample = [&] {
        return static_cast<uint16_t>(values.u16BigEndian() & (format.bitDepth == 16 ? 0xFFFF : 0xFF));
    };
    if (format.colorType == PngColorType::Palette && !data.empty() && data.size() <= format.palette.size()) {
        // Indexes beyond the palette stay opaque black, whatever alpha they are given.
        for (std::size_t i = 0; i < std::min(data.size(), colors); ++i) format.palette[i].back() = data[i];
    } else if (format.colorType == PngColorType::TrueColor && data.size() == 6) {
        format.transparent = {sample(), sample(), sample()};
    } else if (format.colorType == PngColorType::Grey && data.size() == 2) {
        format.transparent.emplace().fill(sample());
    } else {
        return false;
    }
    return true;
}

bool ReadColors(ByteReader chunks, PngPixelFormat& format) {
    std::size_t colors = 0;
    if (format.colorType == PngColorType::Palette) {
        const std::optional<Chunk> palette = FindChunk(chunks, "PLTE");
        colors = palette ? ReadPalette(palette->data, format) : 0;
        if (colors == 0) return false;
    }
    const std::optional<Chunk> transparency = FindChunk(chunks, "tRNS");
    return !transparency || ReadTransparency(transparency->data, colors, format);
}

/// The first run of data chunks, joined; empty when one of them is cut short.
std::vector<uint8_t> GatherImageData(ByteReader chunks) {
    std::vector<uint8_t> data;
    data.reserve(chunks.remaining());
    for (Chunk chunk = FindChunk(chunks, "IDAT").value_or(Chunk()); chunk.type == "IDAT"; chunk = ReadChunk(chunks)) {
        if (chunk.truncated) return {};
        data.insert(data.end(), chunk.data.begin(), chunk.data.end());
    }
    return data;
}

/// Whether the stream inflates to exactly `length` bytes. A shorter `out` is written over again and again.
bool Inflate(Bytes deflated, MutableBytes out, int64_t length) {
    z_stream stream{.next_in = deflated.data(), .avail_in = static_cast<uInt>(deflated.size())};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    const ScopeGuard endStream([&] { inflateEnd(&stream); });
    int64_t produced = 0;
    int status = Z_OK;
    while (status == Z_OK && produced <= length) {
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        status = inflate(&stream, Z_NO_FLUSH);
        produced += std::ssize(out) - stream.avail_out;
    }
    return status == Z_STREAM_END && produced == length;
}

bool CanInflateTo(Bytes deflated, int64_t length) {
    if (length > std::ssize(deflated) * MAX_INFLATION || length > INT32_MAX) return false;
    if (length <= MAX_BYTES_ON_TRUST) return true;
    std::array<uint8_t, 32768> discarded;
    return Inflate(deflated, discarded, length);
}

/// Takes the pass's rows from the front of `filtered`.
bool ReadPass(const Pass& pass, const PngPixelFormat& format, MutableBytes& filtered, const OwnedPicture& picture) {
    const int64_t rowBytes = format.rowBytes(pass.columns(picture.width));
    Bytes above;
    for (int y = pass.firstY; y < picture.height && rowBytes > 0; y += pass.stepY) {
        const MutableBytes row = filtered.subspan(1, rowBytes);
        if (!PNG_UnfilterRow(filtered.front(), row, above, format)) return false;
        PNG_ConvertRow(row, format, picture.row(y).subspan(pass.firstX), pass.stepX);
        filtered = filtered.subspan(1 + rowBytes);
        above = row;
    }
    return true;
}

}  // namespace

std::optional<OwnedPicture> LoadPNG(std::string_view path, Bytes file) {
    ByteReader chunks(file);
    std::optional<Header> header = ReadHeader(chunks, path);
    if (!header || !ReadColors(chunks, header->format)) return std::nullopt;

    const std::vector<uint8_t> data = GatherImageData(chunks);
    if (data.size() < ZLIB_HEADER_BYTES + ZLIB_TRAILER_BYTES) return std::nullopt;
    const Bytes deflated = Bytes(data).first(data.size() - ZLIB_TRAILER_BYTES).subspan(ZLIB_HEADER_BYTES);
    if (!CanInflateTo(deflated, header->filteredBytes())) return std::nullopt;
    const ZoneArray<uint8_t> filtered(header->filteredBytes());
    if (!Inflate(deflated, filtered, header->filteredBytes())) return std::nullopt;

    OwnedPicture picture(header->width, header->height);
    MutableBytes rest = filtered;
    for (const Pass& pass : header->passes) {
        if (!ReadPass(pass, header->format, rest, picture)) return std::nullopt;
    }
    return picture;
}
