/*
 * Moves the world's lumps between memory and a navigation file. A single visitor fixes their order
 * for reading, writing, building the header and freeing, so that directory entries and lumps
 * agree. Reading drops the old lumps, checks the header, loads the lumps and validates them
 * together before the world counts as loaded. Writing never seeks, and so needs the offsets that
 * MakeHeader lays out without gaps.
 */
#include "botlib/aas/file/nav_file.h"

#include "botlib/aas/file/host_file.h"
#include "botlib/aas/file/validation.h"
#include "botlib/aas/world.h"
#include "botlib/variables.h"

namespace {

/// Calls `visit(number, lump)` in the order of the header's directory, for as long as it returns true.
template <typename Visitor>
bool ForEachLump(Visitor visit) {
    const auto each = [&](auto&... lumps) {
        static_assert(sizeof...(lumps) == AAS_LUMP_COUNT);
        int number = 0;
        // The fold runs from left to right and stops at the first false.
        return (visit(number++, lumps) && ...);
    };
    // The place in this list is the lump's number in the file, so a new order would load existing
    // files into the wrong lumps.
    return each(aasworld.boxes, aasworld.vertexes, aasworld.planes, aasworld.edges, aasworld.edgeIndex, aasworld.faces,
                aasworld.faceIndex, aasworld.areas, aasworld.settings, aasworld.reachabilities, aasworld.nodes,
                aasworld.portals, aasworld.portalIndex, aasworld.clusters);
}

MutableBytes ScrambledPart(aas_file_header_t& header) {
    // The ident and version before it stay readable, since the version tells whether to unscramble
    // at all.
    return MutableBytesOf(header).subspan(offsetof(aas_file_header_t, mapChecksum));
}

botlibError_t ReadHeader(HostFile& file, std::string_view path, aas_file_header_t& header) {
    file.read(MutableBytesOf(header));
    // The caller passes a zeroed header, so a file too short to hold an ident fails here, before
    // the test for a short read.
    if (header.ident != AAS_FILE_IDENT) {
        AAS_ReportError("%s is not an AAS file\n", path);
        return BOTERR_AAS_IDENT;
    }
    if (header.version != AAS_FILE_VERSION && header.version != AAS_FILE_VERSION_PLAIN) {
        AAS_ReportError("aas file %s is version %i, not %i\n", path, header.version, AAS_FILE_VERSION);
        return BOTERR_AAS_VERSION;
    }
    if (file.failed()) {
        AAS_ReportError("aas file %s is damaged: %s\n", path, "the header is cut short");
        return BOTERR_AAS_LUMP;
    }
    if (header.version == AAS_FILE_VERSION) AAS_ScrambleHeader(ScrambledPart(header));

    // A variable's number has no sign and only a float's digits.
    aasworld.mapChecksum = ParseInt(BotVar_GetText("sv_mapChecksum"));
    if (header.mapChecksum != aasworld.mapChecksum) {
        AAS_ReportError("aas file %s is out of date\n", path);
        return BOTERR_AAS_VERSION;
    }
    return BOTERR_NONE;
}

bool SeekToLump(HostFile& file, const aas_lump_entry_t& entry) {
    // Lumps in file order need no seek: after the 124 bytes of the header, a lump at offset 124 is
    // read straight on.
    if (entry.offset == file.position()) return true;
    BotPrint(BOTPRINT_WARNING, "AAS file not sequentially read\n");
    if (IsRange(entry.offset, 0, file.size()) && file.seek(entry.offset)) return true;
    AAS_ReportError("can't seek to aas lump\n");
    return false;
}

template <typename T>
bool ReadLump(HostFile& file, const aas_lump_entry_t& entry, AasLump<T>& lump) {
    // Comes before any look at the offset, which may be anything for an empty lump. The lump is
    // already empty, as AAS_ReadNavFile freed it.
    if (entry.length == 0) return true;
    // The length must fit the file before memory is allocated by it.
    if (!SeekToLump(file, entry) || !IsRange(entry.offset, entry.length, file.size())) return false;
    if (!lump.reset(entry.length / sizeof(T))) return false;
    file.read(BytesOfArray(lump.records()));

    // Reads the bytes beyond the last whole record and drops them, so the position ends where the
    // lump does. Ten bytes of four-byte numbers make two records and leave two bytes.
    T partialRecord;
    file.read(MutableBytesOf(partialRecord).first(entry.length % sizeof(T)));
    return !file.failed();
}

/// In a file without clusters, whatever refers to them is left over from earlier ones.
void ForgetClusters() {
    aasworld.portals.clear();
    aasworld.portalIndex.clear();
    for (aas_area_settings_t& settings : aasworld.settings) settings.cluster = settings.numberInCluster = 0;
}

bool ReadLumps(HostFile& file, std::string_view path, const aas_file_header_t& header) {
    const bool allRead = ForEachLump([&](int number, auto& lump) {
        if (ReadLump(file, header.lumps[number], lump)) return true;
        AAS_ReportError("aas file %s is damaged: lump %d cannot be read\n", path, number);
        return false;
    });
    if (!allRead) return false;
    // Has to precede the validation, which would reject references to clusters that are not there.
    if (aasworld.clusters.empty()) ForgetClusters();

    // Waits until every lump is in, because the lumps refer to each other.
    const auto badLump = AAS_FindBadLump();
    if (badLump) AAS_ReportError("aas file %s is damaged: bad %s\n", path, *badLump);
    return !badLump;
}

/// The header for the world's lumps, each directly after the one before.
aas_file_header_t MakeHeader() {
    aas_file_header_t header{AAS_FILE_IDENT, AAS_FILE_VERSION, aasworld.mapChecksum};
    int32_t offset = sizeof(header);
    ForEachLump([&](int number, const auto& lump) {
        header.lumps[number] = {offset, static_cast<int32_t>(lump.records().size_bytes())};
        // With a first lump of 56 bytes, the offsets begin 124, 180.
        offset = WrappingAdd(offset, header.lumps[number].length);
        return true;
    });
    // Last, since the loop above reads the lengths back from the header.
    AAS_ScrambleHeader(ScrambledPart(header));
    return header;
}

}  // namespace

botlibError_t AAS_ReadNavFile(std::string_view path) {
    BotPrint(BOTPRINT_MESSAGE, "trying to load %s\n", path);
    AAS_FreeAASData();

    HostFile file(path, FSOM_READ);
    if (!file.isOpen()) {
        AAS_ReportError("can't open %s\n", path);
        return BOTERR_AAS_OPEN;
    }
    aas_file_header_t header{};
    // Nothing to free on this path, as no lump has been read yet.
    if (const botlibError_t error = ReadHeader(file, path, header)) return error;
    if (!ReadLumps(file, path, header)) {
        AAS_FreeAASData();
        return BOTERR_AAS_LUMP;
    }
    aasworld.loaded = true;
    return BOTERR_NONE;
}

bool AAS_WriteNavFile(std::string_view path) {
    BotPrint(BOTPRINT_MESSAGE, "writing %s\n", path);
    HostFile file(path, FSOM_WRITE);
    if (!file.isOpen()) {
        BotPrint(BOTPRINT_ERROR, "error opening %s\n", path);
        return false;
    }
    file.write(BytesOf(MakeHeader()));
    return ForEachLump([&](int, const auto& lump) {
        file.write(BytesOfArray(lump.records()));
        // A failure sticks, so a header that was cut short also shows up here, after the first
        // lump.
        return !file.failed();
    });
}

void AAS_FreeAASData() {
    ForEachLump([](int, auto& lump) {
        lump.clear();
        return true;
    });
    aasworld.loaded = aasworld.initialized = aasworld.needsSaving = false;
}

void AAS_ScrambleHeader(MutableBytes bytes) {
    uint8_t key = 0;
    // The key counts 1, 2, 3 and so on, and would wrap to 0 at the 256th byte. The header's part
    // has 116 bytes.
    for (uint8_t& byte : bytes) byte ^= ++key;
}
