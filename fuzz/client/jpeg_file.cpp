// The JPEG reader: whatever the library makes of the file, nothing may stay allocated and nothing may be fatal.
#include "client/media/jpeg.h"
#include "core/zone.h"
#include "filesystem/fixtures/game_files.h"
#include "support/core_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const GameFiles files = (StartCore(), GameFiles());
    files.write("fuzz.jpg", AsText({data, size}));
    const int64_t before = Z_BytesInUse(TAG_GENERAL);
    const auto error = ErrorFrom([] {
        if (const auto picture = LoadJPG("fuzz.jpg")) Z_Free(picture->pixels.data());
    });
    if ((error && error->kind != ERR_DROP) || Z_BytesInUse(TAG_GENERAL) != before) __builtin_trap();
    return 0;
}
