/*
 * Reads the finished picture back through OpenGL and encodes it as screenshots, a clipboard
 * bitmap, a level shot or a video frame. Every path goes through R_ReadFramebufferRGB, whose rows
 * may carry padding for OpenGL's pack alignment, so later steps find a row with RowOf or hand on
 * the padding. TGA, BMP and clipboard pictures are built by BgrFile, which leaves room in front
 * for the caller to write a header. JPEG takes the RGB rows as they are. The display's gamma ramp
 * goes over the pixels right after the read, except for level shots.
 */
#include "renderer/backend/capture/writers.h"

#include "renderer/gl/functions.h"
#include "renderer/image/gamma.h"
#include "renderer/services.h"
#include "renderer/variables.h"

namespace {

// Being 64 bits wide, it makes the size products below 64-bit too, so a large picture does not
// overflow an int.
constexpr int64_t PIXEL_BYTES = 3;

constexpr int TGA_HEADER_BYTES = 18;
constexpr uint8_t TGA_TRUE_COLOR = 2;

constexpr int BMP_FILE_HEADER_BYTES = 14;
constexpr int BMP_INFO_HEADER_BYTES = 40;
constexpr int BMP_HEADER_BYTES = BMP_FILE_HEADER_BYTES + BMP_INFO_HEADER_BYTES;
constexpr int BMP_ROW_ALIGNMENT = 4;
constexpr int BMP_PIXELS_PER_METRE = 3780;

constexpr int LEVEL_SHOT_SIZE = 128;
/// The samples that make one of its pixels.
constexpr PixelSize LEVEL_SHOT_SAMPLES{4, 3};

// A row 1366 pixels wide has 4098 bytes, which become 4100 at an alignment of 4 and stay 4098 at
// 1.
int64_t RowBytes(PixelSize size, int alignment) { return RoundUp(size.width * PIXEL_BYTES, alignment); }
int64_t ImageBytes(PixelSize size, int alignment) { return RowBytes(size, alignment) * size.height; }

// Never below 1, since RowBytes rounds up to a multiple of it. Callers size their buffer with this
// and the read asks again, so the setting must not change in between.
int PackAlignment() { return std::max(GL_QueryInteger(GL_PACK_ALIGNMENT), 1); }

/// What the display shows of the pixels when its own ramp makes them brighter.
void ApplyDisplayRamp(MutableBytes pixels) {
    if (glConfig.deviceSupportsGamma) R_ApplyGammaTable(pixels);
}

enum class Ramp { Applied, Left };

/// `buffer` holds at least the image's bytes at OpenGL's alignment.
FramePixels R_ReadFramebufferRGB(PixelSize size, MutableBytes buffer, Ramp ramp = Ramp::Applied) {
    // glReadPixels pads each row to the pack alignment. The padding is passed on in the frame,
    // because a reader that took the rows as tightly packed would drift by those bytes on every
    // row.
    const int alignment = PackAlignment();
    const MutableBytes pixels = buffer.first(ImageBytes(size, alignment));
    gl.ReadPixels(0, 0, size.width, size.height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    if (ramp == Ramp::Applied) ApplyDisplayRamp(pixels);
    return {pixels, size.width, size.height, static_cast<int>(RowBytes(size, alignment) - size.width * PIXEL_BYTES)};
}

// Steps over whole padded rows but returns only the pixel bytes, without the padding.
Bytes RowOf(const FramePixels& frame, int row) {
    const int64_t rowBytes = frame.width * PIXEL_BYTES;
    return frame.bytes.subspan(row * (rowBytes + frame.rowPadding), rowBytes);
}

/// `out` may lie over the frame's own bytes, as long as no row moves further back.
void ConvertToBgr(const FramePixels& frame, int alignment, MutableBytes out) {
    const int64_t outRowBytes = RowBytes({frame.width, frame.height}, alignment);
    for (int row = 0; row < frame.height; ++row) {
        const Bytes from = RowOf(frame, row);
        const MutableBytes to = out.subspan(row * outRowBytes, outRowBytes);
        for (std::size_t i = 0; i < from.size(); i += PIXEL_BYTES) {
            // The array takes copies of all three bytes before any is written, so a pixel survives
            // even when source and target overlap.
            std::ranges::copy(std::array{from[i + 2], from[i + 1], from[i]}, &to[i]);
        }
        std::ranges::fill(to.subspan(from.size()), 0);
    }
}

/// The screen as blue, green and red rows behind room for a header. It is converted in place, since a large screen
/// takes a good part of the hunk.
class BgrFile {
public:
    // With a 54-byte header, an alignment of 4 and 1080 rows, the pixels are read in at 54 + 4320
    // = 4374, rounded up to 4384. Each converted row gains at most 3 bytes of padding, so the
    // writing stays behind the rows still to be read.
    BgrFile(PixelSize size, int headerBytes, int alignment)
        : length_(headerBytes + ImageBytes(size, alignment)),
          readOffset_(RoundUp(headerBytes + int64_t{alignment} * size.height, READ_ALIGNMENT)),
          memory_(readOffset_ + ImageBytes(size, PackAlignment())) {
        ConvertToBgr(R_ReadFramebufferRGB(size, memory_.subspan(readOffset_)), alignment, memory_.subspan(headerBytes));
    }

    // Only the header and the converted rows; what is left of the read beyond them is cut off. The
    // header bytes are not filled in until the caller writes them.
    MutableBytes bytes() const { return memory_.first(length_); }

private:
    static constexpr int READ_ALIGNMENT = 16;

    // The members are initialised in this order, and the size of memory_ depends on readOffset_,
    // so that one has to stay in front.
    int64_t length_;
    int64_t readOffset_;  // Far enough in for rows that grow by their padding never to overtake the ones to be read.
    TempArray<uint8_t> memory_;
};

// The fields must add up to TGA_HEADER_BYTES, since the pixels already lie right behind them.
void WriteTgaHeader(ByteWriter& out, PixelSize size) {
    out.zeros(2);  // No identifier and no colour map.
    out.u8(TGA_TRUE_COLOR);
    out.zeros(9);  // The colour map's range, and the origin.
    out.u16(static_cast<uint16_t>(size.width));
    out.u16(static_cast<uint16_t>(size.height));
    out.u8(8 * PIXEL_BYTES);
    out.u8(0);  // Rows run from the bottom.
}

void WriteBmpHeaders(MutableBytes file, PixelSize size) {
    const auto length = static_cast<uint32_t>(file.size());
    ByteWriter out(file);
    out.text("BM");
    out.u32(length);
    out.u32(0);
    out.u32(BMP_HEADER_BYTES);

    out.u32(BMP_INFO_HEADER_BYTES);
    out.i32(size.width);
    // A positive height means that the rows run from the bottom up, which is the order in which
    // OpenGL delivers them.
    out.i32(size.height);
    out.u16(1);  // Planes.
    out.u16(8 * PIXEL_BYTES);
    out.u32(0);  // Not compressed.
    out.u32(length - BMP_HEADER_BYTES);
    out.i32(BMP_PIXELS_PER_METRE);
    out.i32(BMP_PIXELS_PER_METRE);
    out.zeros(8);  // No palette.
}

/// Blue, green and red.
std::array<uint8_t, PIXEL_BYTES> LevelShotPixel(const FramePixels& frame, int column, int row) {
    // Spreads the samples evenly over the screen and rounds down. On a screen 1920 wide, sample 2
    // of pixel 1 is at 1920 * (4 + 2) / 512 = 22. The last sample still falls short of screenSize,
    // so no index leaves the frame.
    const auto sampleAt = [](int pixel, int sample, int samples, int screenSize) {
        return int64_t{screenSize} * (pixel * samples + sample) / (int64_t{LEVEL_SHOT_SIZE} * samples);
    };
    std::array<int, PIXEL_BYTES> sum{};
    for (int j = 0; j < LEVEL_SHOT_SAMPLES.height; ++j) {
        const Bytes line = RowOf(frame, static_cast<int>(sampleAt(row, j, LEVEL_SHOT_SAMPLES.height, frame.height)));
        for (int k = 0; k < LEVEL_SHOT_SAMPLES.width; ++k) {
            const Bytes sample = line.subspan(PIXEL_BYTES * sampleAt(column, k, LEVEL_SHOT_SAMPLES.width, frame.width));
            for (std::size_t channel = 0; channel < sum.size(); ++channel) sum[channel] += sample[channel];
        }
    }
    const auto mean = [](int total) {
        return static_cast<uint8_t>(total / (LEVEL_SHOT_SAMPLES.width * LEVEL_SHOT_SAMPLES.height));
    };
    // The frame is in RGB order, so the sums are returned in reverse. Each is the mean of 12
    // samples and fits a byte.
    return {mean(sum[2]), mean(sum[1]), mean(sum[0])};
}

}  // namespace

bool R_WriteShotTGA(PixelSize size, std::string_view path) {
    const BgrFile file(size, TGA_HEADER_BYTES, 1);
    ByteWriter out(file.bytes());
    WriteTgaHeader(out, size);
    return engine.FileWrite(path, file.bytes());
}

bool R_WriteShotJPG(PixelSize size, std::string_view path) {
    const TempArray<uint8_t> buffer(ImageBytes(size, PackAlignment()));
    return engine.JpegSaveFile(path, r_screenshotJpegQuality->integer, R_ReadFramebufferRGB(size, buffer));
}

bool R_WriteShotBMP(PixelSize size, std::string_view path) {
    const BgrFile file(size, BMP_HEADER_BYTES, BMP_ROW_ALIGNMENT);
    WriteBmpHeaders(file.bytes(), size);
    return engine.FileWrite(path, file.bytes());
}

void R_CopyShotToClipboard(PixelSize size) {
    const BgrFile file(size, BMP_HEADER_BYTES, BMP_ROW_ALIGNMENT);
    WriteBmpHeaders(file.bytes(), size);
    // The clipboard gets the bitmap from its info header on, without the 14 bytes that only a file
    // has.
    engine.ClipboardSetBitmap(file.bytes().subspan(BMP_FILE_HEADER_BYTES));
}

bool R_WriteLevelShot(PixelSize size, std::string_view path) {
    constexpr PixelSize SHOT{LEVEL_SHOT_SIZE, LEVEL_SHOT_SIZE};
    const TempArray<uint8_t> buffer(ImageBytes(size, PackAlignment()));
    // The ramp is not linear, so it goes over the averages rather than over the samples.
    const FramePixels frame = R_ReadFramebufferRGB(size, buffer, Ramp::Left);

    const TempArray<uint8_t> file(TGA_HEADER_BYTES + ImageBytes(SHOT, 1));
    ByteWriter out(file);
    WriteTgaHeader(out, SHOT);
    for (int row = 0; row < SHOT.height; ++row) {
        for (int column = 0; column < SHOT.width; ++column) out.write(LevelShotPixel(frame, column, row));
    }
    // Starts behind the header, whose bytes must not go through the ramp.
    ApplyDisplayRamp(file.subspan(TGA_HEADER_BYTES));
    return engine.FileWrite(path, file);
}

void R_WriteVideoFrame(const VideoRequest& request) {
    const PixelSize size{request.width, request.height};
    const int64_t encodedBytes = ImageBytes(size, request.motionJpeg ? 1 : BMP_ROW_ALIGNMENT);
    // Checked before anything is read, because OpenGL writes to a bare pointer and would run past
    // a short buffer. An uncompressed frame needs rows padded to 4 bytes, while Motion JPEG is
    // asked for the size of the unpadded picture.
    if (size.width <= 0 || size.height <= 0 || std::ssize(request.encodeBuffer) < encodedBytes ||
        std::ssize(request.captureBuffer) < ImageBytes(size, PackAlignment())) {
        return;
    }

    const FramePixels frame = R_ReadFramebufferRGB(size, request.captureBuffer);
    if (request.motionJpeg) {
        const MutableBytes out = request.encodeBuffer;
        // The encoder may use the whole buffer, and its result says how many bytes of it make up
        // the frame.
        engine.VideoWriteFrame(out.first(engine.JpegCompressToBuffer(out, r_aviMotionJpegQuality->integer, frame)));
    } else {
        ConvertToBgr(frame, BMP_ROW_ALIGNMENT, request.encodeBuffer);
        engine.VideoWriteFrame(request.encodeBuffer.first(encodedBytes));
    }
}
