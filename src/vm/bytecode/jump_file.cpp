/*
 * Finds the jump-target file that goes with an image, and measures or reads its table. The
 * archive, the checksum and the stated length must all agree before any of the table is read.
 */
#include "vm/bytecode/jump_file.h"

#include "base/path.h"
#include "core/print.h"
#include "filesystem/file.h"
#include "vm/bytecode/file_format.h"
#include "vm/bytecode/instruction.h"

namespace {

constexpr int32_t HEADER_SIZE = sizeof(jtsFileHeader_t);

// On success the file stands just behind the header, where the caller goes on to read the table.
CodeError ReadHeader(const ScopedFile& file, std::string_view path, uint32_t imageCrc) {
    if (!file) return Refuse(" not found.\n");
    if (file.length() < HEADER_SIZE) return Refuse(" bad filesize %i for %s.\n", file.length(), path);
    jtsFileHeader_t header{};
    if (FS_Read(MutableBytesOf(header), file.handle()) != HEADER_SIZE) {
        return Refuse(" error reading header of %s.\n", path);
    }
    if (header.zvmCrc != imageCrc) return Refuse(" crc32 mismatch: %08X <-> %08X.\n", header.zvmCrc, imageCrc);
    // The table must fill the rest of the file: one of 408 bytes has a `tableLen` of 400.
    if (header.tableLen != file.length() - HEADER_SIZE) return Refuse(" bad file header.\n");
    return {};
}

}  // namespace

int32_t VM_LoadJumpTargets(std::string_view moduleName, uint32_t imageCrc, std::optional<MutableBytes> buffer,
                           int32_t pakIndex) {
    const GamePath path = Formatted<MAX_ZXPATH>("vm/%s.jts", moduleName);
    if (buffer) Com_Print("Loading jts file %s...\n", path);
    const ScopedFile file(FS_FOpenFileRead(path, true));
    // A missing file passes this test and is refused by `ReadHeader`.
    if (file && fsLastPakIndex != pakIndex) {
        Com_DevPrint(" invalid pak index %i (expecting %i) for %s.\n", fsLastPakIndex, pakIndex, path);
        return -1;
    }
    if (const CodeError error = ReadHeader(file, path, imageCrc)) {
        if (buffer) Com_PrintText(*error);
        return -1;
    }

    const int32_t length = file.length() - HEADER_SIZE;
    if (!buffer) return length;
    const MutableBytes wanted = buffer->first(std::min<std::size_t>(buffer->size(), length));
    // Gives the full length even if the buffer held less, so the caller can notice a difference. A
    // short read counts as failure.
    return FS_Read(wanted, file.handle()) == std::ssize(wanted) ? length : -1;
}
