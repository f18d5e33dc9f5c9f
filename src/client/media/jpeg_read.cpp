// Decoding JPEG files.
#include "base/scope_guard.h"
#include "client/media/jpeg.h"
#include "client/media/jpeg_errors.h"
#include "core/print.h"
#include "core/zone.h"
#include "filesystem/whole_file.h"

namespace {

constexpr int RGB_COMPONENTS = 3;

/// The library makes up whatever a short file leaves out, so a few bytes could ask for gigabytes. Huffman codes spend
/// a bit on every block at least; the allowance is for flat pictures in arithmetic codes, which spend less.
constexpr uint64_t MAX_PIXELS_PER_BYTE = 1024;
constexpr uint64_t PIXEL_ALLOWANCE = uint64_t{2048} * 2048;

/// Each scan of a progressive file is a pass over the whole picture, for a few bytes. Encoders write about ten.
constexpr int MAX_SCANS = 256;

uint64_t PixelCount(const jpeg_decompress_struct& codec) { return uint64_t{codec.output_width} * codec.output_height; }

void ReadHeader(jpeg_decompress_struct& codec, Bytes file) {
    jpeg_create_decompress(&codec);
    jpeg_mem_src(&codec, file.data(), file.size());
    jpeg_read_header(&codec, TRUE);
    codec.out_color_space = JCS_RGB;
    jpeg_calc_output_dimensions(&codec);
}

/// False, with a warning, for a picture that cannot be held. The file's header says what it is, so a damaged file may
/// ask for anything.
bool FitsLayout(const jpeg_decompress_struct& codec, std::string_view path) {
    const uint64_t pixels = PixelCount(codec);
    if (pixels > 0 && pixels <= MAX_PICTURE_PIXELS && codec.output_components == RGB_COMPONENTS) return true;
    Com_Print("^3LoadJPG: %s has an invalid image format: %dx%d*4=%d, components: %d\n", path, codec.output_width,
              codec.output_height, pixels * sizeof(Rgba), codec.output_components);
    return false;
}

void LimitScans(j_common_ptr codec) {
    if (reinterpret_cast<j_decompress_ptr>(codec)->input_scan_number > MAX_SCANS)
        ERREXIT1(codec, JERR_BAD_SCAN_SCRIPT, MAX_SCANS);
}

void Start(jpeg_decompress_struct& codec, std::size_t fileSize) {
    if (PixelCount(codec) > fileSize * MAX_PIXELS_PER_BYTE + PIXEL_ALLOWANCE) ERREXIT(&codec, JERR_INPUT_EOF);
    jpeg_start_decompress(&codec);
}

void ReadRows(jpeg_decompress_struct& codec, std::span<Rgba> pixels) {
    while (codec.output_scanline < codec.output_height) {
        const auto row = pixels.subspan(std::size_t{codec.output_scanline} * codec.output_width, codec.output_width);
        const MutableBytes packed = BytesOfArray(row);
        JSAMPROW rows[] = {packed.data()};
        jpeg_read_scanlines(&codec, rows, 1);
        // From the right, so that no pixel is widened over one that is still to be read.
        for (std::size_t x = row.size(); x-- > 0;) {
            const Bytes rgb = packed.subspan(x * RGB_COMPONENTS);
            row[x] = {rgb[0], rgb[1], rgb[2], 255};
        }
    }
    jpeg_finish_decompress(&codec);
}

/// The library's message of a failure is finished with the file's name.
std::optional<Picture> Decode(Bytes file, std::string_view path) {
    JpegErrors errors;
    jpeg_progress_mgr progress{.progress_monitor = LimitScans};
    jpeg_decompress_struct codec{.err = &errors};
    const ScopeGuard destroyCodec([&] { jpeg_destroy_decompress(&codec); });
    const auto failed = [&] {
        Com_Print(", loading file %s\n", path);
        return std::nullopt;
    };
    if (!errors.attempt([&] { ReadHeader(codec, file); })) return failed();
    if (!FitsLayout(codec, path)) return std::nullopt;
    codec.progress = &progress;
    if (!errors.attempt([&] { Start(codec, file.size()); })) return failed();

    const Picture picture{Z_NewArray<Rgba>(static_cast<int64_t>(PixelCount(codec))),
                          static_cast<int>(codec.output_width), static_cast<int>(codec.output_height)};
    if (errors.attempt([&] { ReadRows(codec, picture.pixels); })) return picture;
    Z_Free(picture.pixels.data());
    return failed();
}

}  // namespace

std::optional<Picture> LoadJPG(std::string_view path) {
    const FileBuffer file = FS_ReadFile(path);
    if (!file) return std::nullopt;
    return Decode(file.bytes(), path);
}
