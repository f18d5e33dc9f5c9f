// The input is an archive. However it is read, an entry gives the same bytes, as many as promised, or fails.
#include <cstdlib>

#include "core/zone.h"
#include "filesystem/archive/cache.h"
#include "filesystem/file.h"
#include "filesystem/fixtures/game_files.h"
#include "filesystem/handles/archive_file.h"
#include "filesystem/locations.h"
#include "support/core_fixture.h"

namespace {

constexpr int32_t MAX_READ = 200'000;
constexpr std::size_t MAX_ENTRIES = 16;

void CheckEntry(fsPak_t& pak, const fsPakEntry_t& entry, bool ownReader) {
    const ScopedFile file(FS_OpenArchiveFile(pak, entry, ownReader));
    if (!file) return;
    // The length is the archive's own claim, so the buffer is capped before anything is allocated
    // for it.
    std::vector<uint8_t> whole(std::min(file.length(), MAX_READ));
    const int32_t count = FS_Read(whole, file.handle());
    // A failed read is a fair answer to a damaged entry, but a short one that reports success is
    // not.
    if (count < 0) return;
    if (count != std::ssize(whole)) std::abort();

    std::vector<uint8_t> tail(count / 3);
    // Reads the last third again after seeking back. With 10 bytes, it goes from 10 to 7 and must
    // get bytes 7 to 9 once more. Below 3 bytes the third is 0 and the tail is empty.
    FS_Seek(file.handle(), -count / 3, FSSEEK_CURRENT);
    if (FS_Read(tail, file.handle()) != count / 3) std::abort();
    if (!std::ranges::equal(tail, std::span(whole).last(tail.size()))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const GameFiles files = (StartCore(), GameFiles());
    files.write("input.zip", AsText({data, size}));
    if (fsPak_t* pak = FS_LoadPak(FS_MakeOSPath(files.root().path(), "", "input.zip"))) {
        for (const fsPakEntry_t& entry : pak->entries.first(std::min(pak->entries.size(), MAX_ENTRIES))) {
            // Only asks that the name is found, not that it leads to this entry, as two entries
            // may have the same name.
            if (!FS_FindPakEntry(*pak, HashedName(entry.name))) std::abort();
            // The parity of the length picks the reader, so the input itself decides which of the
            // two ways is tried.
            CheckEntry(*pak, entry, entry.length % 2 == 0);
        }
    }
    // Runs for a refused archive as well. The marks must go first, as a pack that is still marked
    // would not count as unused, and its memory would fail the check below.
    FS_UnmarkCachedPaks();
    FS_ReleaseUnusedPaks();
    if (Z_BytesInUse(TAG_PACK) != 0) std::abort();
    return 0;
}
