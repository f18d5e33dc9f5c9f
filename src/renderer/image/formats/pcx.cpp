// Run-length coded PCX files with a palette of 256 colours.
#include <algorithm>

#include "base/function.h"
#include "renderer/image/formats/readers.h"

namespace {

constexpr uint8_t MANUFACTURER = 0x0A;
constexpr uint8_t VERSION = 5;
constexpr uint8_t RUN_LENGTH_ENCODING = 1;
constexpr int MAX_SIZE = 1023;
// Both top bits set mark a run, and the low six hold its length: 0xC5 repeats the next byte 5
// times. A colour index of 0xC0 or more therefore has to be stored as a run, even for one pixel.
constexpr uint8_t RUN_BITS = 0xC0;
constexpr uint8_t PALETTE_MARKER = 0x0C;

// Read straight from the start of the file, so the order and sizes of the fields are the file's
// layout and must not change.
struct Header {
    uint8_t manufacturer;
    uint8_t version;
    uint8_t encoding;
    uint8_t bitsPerPixel;
    uint16_t xMin;  // The picture is taken to start at 0 whatever these two say.
    uint16_t yMin;
    uint16_t xMax;
    uint16_t yMax;
    std::array<uint8_t, 53> resolutionAndSmallPalette;
    uint8_t colorPlanes;
    std::array<uint8_t, 62> unused;

    // `xMax` is the last column, so 319 means 320 wide. The sum is an `int`, so 65535 does not
    // wrap to 0.
    int width() const { return xMax + 1; }
    int height() const { return yMax + 1; }
    bool isSupported() const {
        return manufacturer == MANUFACTURER && version == VERSION && encoding == RUN_LENGTH_ENCODING &&
               bitsPerPixel == 8 && colorPlanes == 1 && width() <= MAX_SIZE && height() <= MAX_SIZE;
    }
};
static_assert(sizeof(Header) == 128 && offsetof(Header, colorPlanes) == 65);

/// The last bytes of the file.
struct Palette {
    uint8_t marker;
    std::array<std::array<uint8_t, 3>, 256> colors;
};
static_assert(sizeof(Palette) == 769);

/// Runs go on across rows. Returns the reader after the last; one that has overrun when the data ends too soon.
ByteReader ForEachRun(ByteReader data, int pixelCount, FunctionRef<void(int first, int count, uint8_t index)> visit) {
    for (int done = 0; done < pixelCount && !data.overran();) {
        const uint8_t lead = data.u8();
        const bool isRun = (lead & RUN_BITS) == RUN_BITS;
        // The last run is cut to the pixels left: with 98 of 100 done, 0xC5 gives 2. This keeps
        // `visit` inside the picture. A run of length 0 adds no pixels but still uses up its two
        // bytes.
        const int count = std::min(isRun ? lead & ~RUN_BITS : 1, pixelCount - done);
        visit(done, count, isRun ? data.u8() : lead);
        done += count;
    }
    return data;
}

}  // namespace

std::optional<OwnedPicture> LoadPCX(std::string_view path, Bytes file) {
    ByteReader reader(file);
    const auto header = reader.read<Header>();
    if (reader.overran()) {
        R_Print("PCX truncated: %s\n", path);
        return std::nullopt;
    }
    if (!header.isSupported()) {
        R_Print("Bad or unsupported pcx file %s (%dx%d@%d)\n", path, header.width(), header.height(),
                header.bitsPerPixel);
        return std::nullopt;
    }

    const int pixelCount = header.width() * header.height();
    // A dry run that visits nothing. It proves that the data covers all pixels before a picture is
    // allocated, and finds where the data ends.
    ByteReader tail = ForEachRun(reader, pixelCount, [](int, int, uint8_t) {});
    if (tail.overran()) {
        R_Print("PCX file truncated: %s\n", path);
        return std::nullopt;
    }
    // Moves to 769 bytes before the end of the file: with 800 bytes left, 31 are passed over.
    tail.skip(tail.remaining() - int64_t{sizeof(Palette)});
    const auto palette = tail.read<Palette>();
    if (palette.marker != PALETTE_MARKER) {
        R_Print("PCX missing palette: %s\n", path);
        return std::nullopt;
    }

    OwnedPicture picture(header.width(), header.height());
    // `ForEachRun` takes its reader by value, so `reader` still stands just after the header and
    // the same runs are decoded again, this time into pixels.
    ForEachRun(reader, pixelCount, [&](int first, int count, uint8_t index) {
        const auto [red, green, blue] = palette.colors[index];
        std::ranges::fill(picture.pixels.subspan(first, count), Rgba{red, green, blue, 255});
    });
    return picture;
}
