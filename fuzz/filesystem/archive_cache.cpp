// The input is the cache file. Whatever it claims, a file of the real archive reads as it is or not at all.
#include <cstdlib>

#include "filesystem/archive/cache.h"
#include "filesystem/fixtures/game_files.h"
#include "filesystem/lifecycle.h"
#include "filesystem/listing.h"
#include "filesystem/locations.h"
#include "filesystem/whole_file.h"
#include "support/core_fixture.h"

namespace {

/// As in seeds.py.
const std::vector<ArchiveEntry> ENTRIES{{"a.txt", "first"}, {"b/c.txt", "other"}};

/// The path and stamp of the real archive cannot be guessed, so the first record is made to name it.
std::vector<uint8_t> Aimed(Bytes input, std::string_view osPath) {
    const ArchiveStamp stamp = FS_StampOf(osPath).value();
    const std::size_t paddedLength = RoundUp(osPath.size() + 1, 4);
    ByteReader in(input);
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    out.bytes(in.bytes(4));  // The magic number.
    const int32_t givenLength = in.i32();
    out.i32(paddedLength);
    out.bytes(in.bytes(16));  // The other counts.
    out.i64(stamp.ctime);
    out.i64(stamp.mtime);
    out.i32(stamp.size);
    out.text(osPath);
    out.zeros(paddedLength - osPath.size());
    in.skip(20 + int64_t{givenLength});
    out.bytes(in.rest());
    return in.overran() ? std::vector(input.begin(), input.end()) : bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const GameFiles files = (StartCore(), GameFiles());
    static const OSPath archive =
        (files.writeArchive("a.pk3", ENTRIES), FS_MakeOSPath(files.root().path(), "", "a.pk3"));

    FS_Reset();
    files.root().write("pk3cache.dat", AsText(Aimed({data, size}, archive)));
    // A record may list a "default.cfg" that then fails to open and so hides the real one.
    if (ErrorFrom([] { FS_Startup(0); })) return 0;
    FS_ListFiltered("", "", "*", FSLIST_PACKS);
    for (const ArchiveEntry& entry : ENTRIES) {
        const FileBuffer file = FS_ReadFile(entry.name);
        if (file && file.text() != entry.contents) std::abort();
    }
    return 0;
}
