// The image readers and the upload. The first byte chooses the format, and how the picture is uploaded.
#include "core/cvar.h"
#include "core/zone.h"
#include "material_session.h"
#include "renderer/image/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    constexpr std::array PATHS{"image.png", "image.tga", "image.bmp", "image.pcx"};
    constexpr std::array FLAGS{IMAGE_CLAMP, IMAGE_MIPMAP, IMAGE_MIPMAP | IMAGE_PICMIP, IMAGE_MIPMAP | IMAGE_KEEP_SIZE};
    ByteReader input({data, size});
    const uint8_t choice = input.u8();
    RunWithFile(PATHS[choice % 4], input.rest(), [&] {
        Cvar_ForceSetInt("r_simpleMipMaps", choice / 16 % 2);
        R_FindImageFile("image", FLAGS[choice / 4 % 4]);
    });
    if (Z_BytesInUse(TAG_RENDERER) != 0) __builtin_trap();
    return 0;
}
