// Encoding frames as JPEG.
#include "base/scope_guard.h"
#include "client/media/jpeg.h"
#include "client/media/jpeg_errors.h"
#include "core/error.h"
#include "core/hunk.h"
#include "filesystem/whole_file.h"

namespace {

constexpr int RGB_COMPONENTS = 3;
constexpr int HIGHEST_SUBSAMPLED_QUALITY = 84;

/// The caller's buffer, which cannot grow.
struct BufferDestination : jpeg_destination_mgr {
    // The base's fields are filled in declaration order: next output byte, free byte count, then
    // the start, buffer-full and finish callbacks.
    explicit BufferDestination(MutableBytes buffer)
        : jpeg_destination_mgr{buffer.data(), buffer.size(), Ignore, GiveUp, Ignore} {}

    static void Ignore(j_compress_ptr /*codec*/) {}
    // The library calls this when no free byte is left, so output that exactly fills the buffer
    // counts as an overflow too. The flag is set before the attempt is abandoned, because
    // afterwards it is what tells lack of room from other failures.
    static boolean GiveUp(j_compress_ptr codec) {
        static_cast<BufferDestination*>(codec->dest)->overflowed = true;
        JpegErrors::abandon(codec->err);
    }

    bool overflowed = false;
};

void Configure(jpeg_compress_struct& codec, int quality, const FramePixels& frame) {
    codec.image_width = frame.width;
    codec.image_height = frame.height;
    codec.input_components = RGB_COMPONENTS;
    codec.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set above. They also reset quality
    // and sampling, so both are chosen below.
    jpeg_set_defaults(&codec);
    jpeg_set_quality(&codec, quality, TRUE);
    // From 85 up, brightness is sampled 1x1 like the colour channels, which keeps colour at full
    // resolution. At 84 and below the default 2x2 stays, which halves colour in both directions.
    if (quality > HIGHEST_SUBSAMPLED_QUALITY) codec.comp_info[0].h_samp_factor = codec.comp_info[0].v_samp_factor = 1;
}

void WriteRows(jpeg_compress_struct& codec, const FramePixels& frame) {
    jpeg_start_compress(&codec, TRUE);
    const std::size_t rowBytes = std::size_t{codec.image_width} * RGB_COMPONENTS;
    // The last row in memory is written first, since JPEG runs from the top down and the frame is
    // stored from the bottom up. A height of 3 visits 2, 1, 0, and the test before the decrement
    // keeps the unsigned counter from wrapping inside the loop.
    for (std::size_t y = codec.image_height; y-- > 0;) {
        // The library only reads the row, but does not say so.
        JSAMPROW rows[] = {
            const_cast<uint8_t*>(frame.bytes.subspan(y * (rowBytes + frame.rowPadding), rowBytes).data())};
        jpeg_write_scanlines(&codec, rows, 1);
    }
    jpeg_finish_compress(&codec);
}

/// With a margin over what noise takes at the highest quality. Pictures are padded to whole blocks.
int64_t LargestCompressedSize(const FramePixels& frame) {
    constexpr int BLOCK_SIZE = 16;
    constexpr int BYTES_PER_PIXEL = 6;
    constexpr int HEADER_BYTES = 2048;
    // A 17x10 frame counts as 32x16, so 512 * 6 + 2048 = 5120 bytes. The first factor is 64-bit,
    // which keeps the product from overflowing an int.
    return RoundUp<int64_t>(frame.width, BLOCK_SIZE) * RoundUp(frame.height, BLOCK_SIZE) * BYTES_PER_PIXEL +
           HEADER_BYTES;
}

}  // namespace

std::size_t CompressJPGToBuffer(MutableBytes out, int quality, const FramePixels& frame) {
    JpegErrors errors;
    BufferDestination destination(out);
    jpeg_compress_struct codec{.err = &errors};
    const ScopeGuard destroyCodec([&] { jpeg_destroy_compress(&codec); });
    const bool compressed = !out.empty() && errors.attempt([&] {
        jpeg_create_compress(&codec);
        // Creation zeroes the struct except for a few fields such as the error manager, so the
        // destination can be set only after it.
        codec.dest = &destination;
        Configure(codec, quality, frame);
        WriteRows(codec, frame);
    });
    // The library counts the free bytes down: 1120 left of 5120 means 4000 were written.
    if (compressed) return out.size() - destination.free_in_buffer;
    if (destination.overflowed || out.empty()) {
        Com_RaiseError(ERR_FATAL, "Output buffer for encoded JPEG image has insufficient size of %d bytes", out.size());
    }
    Com_Print("\n");
    return 0;
}

bool WriteJPGFile(std::string_view path, int quality, const FramePixels& frame) {
    const int64_t room = LargestCompressedSize(frame);
    const HunkTempPtr<uint8_t> buffer(static_cast<uint8_t*>(Hunk_AllocateTempMemory(room)));
    const std::size_t size = CompressJPGToBuffer({buffer.get(), static_cast<std::size_t>(room)}, quality, frame);
    // A size of 0 stands for a failed compression, and then no file is written.
    return size > 0 && FS_WriteFile(path, {buffer.get(), size});
}
