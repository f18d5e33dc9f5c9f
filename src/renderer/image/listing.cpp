// The "imagelist" command.
#include "renderer/image/registry.h"
#include "renderer/services.h"

namespace {

constexpr int64_t KILO = 1024;

struct FormatCost {
    const char* label;
    int bitsPerPixel;
};

// Labels have five characters each to keep the columns aligned. A format that is not listed, or
// not chosen yet, counts as 8 bits a pixel.
FormatCost CostOf(GLenum internalFormat) {
    switch (internalFormat) {
        case GL_RGB:
        case GL_RGB5:
        case GL_RGB8: return {"RGB  ", 24};
        case GL_RGBA:
        case GL_RGBA4:
        case GL_RGBA8: return {"RGBA ", 32};
        case GL_RGB4_S3TC: return {"S3TC ", 4};
        case GL_COMPRESSED_RGB_S3TC_DXT1_EXT:
        case GL_COMPRESSED_RGBA_S3TC_DXT1_EXT: return {"DXT1 ", 4};
        default: return {"???? ", 8};
    }
}

int64_t EstimateBytes(const image_t& image) {
    const int64_t bytes =
        int64_t{image.uploadWidth} * image.uploadHeight * CostOf(image.internalFormat).bitsPerPixel / 8;
    // Half as much again stands for the smaller levels: 256 x 256 at 32 bits counts as 262144 +
    // 131072 = 393216 bytes.
    return (image.flags & IMAGE_MIPMAP) ? bytes + bytes / 2 : bytes;
}

int64_t InNextUnit(int64_t size) { return RoundUp(size, KILO) / KILO; }

void PrintImage(int index, const image_t& image) {
    constexpr std::array UNITS{"b ", "kb", "Mb", "Gb"};
    int64_t size = EstimateBytes(image);
    std::size_t unit = 0;
    // Changes the unit only from 2048 on, so 1500 is still shown in bytes, while 393216 becomes
    // 384 kb. The last unit takes whatever is left.
    for (; size >= 2 * KILO && unit + 1 < UNITS.size(); ++unit) size = InNextUnit(size);

    const auto bothNames = Formatted<MAX_STRING_CHARS>("%s => ^3%s", image.name, image.fileName);
    R_Print(" %3i %5i %5i %s %4i%s %s\n", index, image.uploadWidth, image.uploadHeight,
            CostOf(image.internalFormat).label, size, UNITS[unit],
            image.name.view() == image.fileName.view() ? image.name.view() : bothNames.view());
}

}  // namespace

void R_ListImages_f() {
    R_Print("\n -n- --w-- --h-- type  -size- --name-------\n");
    int count = 0;
    int64_t totalBytes = 0;
    for (const image_t* image : R_AllImages()) {
        // Numbers the images from 0 and ends as their total.
        PrintImage(count++, *image);
        // Adds up bytes before any rounding, so the total can differ from the sum of the sizes
        // printed.
        totalBytes += EstimateBytes(*image);
    }
    R_Print(" -----------------------\n");
    R_Print(" approx %i kbytes\n", InNextUnit(totalBytes));
    R_Print(" %i total images\n\n", count);
}
