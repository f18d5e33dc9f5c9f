/*
 * Loads a bytecode image in stages: it reads the file, checks the header against the file's size,
 * then fills the data segment and the jump-target table. The header check has to come first,
 * because the accessors of `ZvmImage` slice the file by those fields. A version 2 image brings its
 * own table and fails to load if that does not fit the running module. Version 1 looks for a
 * separate file, and loads without a table if there is no usable one.
 */
#include "vm/bytecode/image.h"

#include <bit>

#include "base/checksum.h"
#include "base/path.h"
#include "core/hunk.h"
#include "core/print.h"
#include "filesystem/file.h"
#include "filesystem/whole_file.h"
#include "vm/bytecode/instruction.h"
#include "vm/bytecode/jump_file.h"

namespace {

/// Less than the program stack may use: images keep the rest free at the end of their bss.
constexpr int64_t STACK_RESERVE = 0x8000;
// A power of two, so rounding up a permitted length cannot exceed it, and the sum with the guard
// still has room in an `int32_t`.
constexpr int64_t MAX_SEGMENT_SIZE = 1 << 30;

zvmFileHeader_t ReadHeader(Bytes file) {
    zvmFileHeader_t header{};
    // A short file leaves the remaining fields zero, and `CheckHeader` then refuses it by its
    // size.
    std::ranges::copy(file.first(std::min(file.size(), sizeof(header))), MutableBytesOf(header).begin());
    // In a version 1 file these four bytes lie beyond the header and are no length at all.
    if (header.magic != VM_MAGIC_VER2) header.jumpTargetsLen = 0;
    return header;
}

CodeError CheckHeader(const zvmFileHeader_t& header, int64_t fileSize) {
    const bool isVersion2 = header.magic == VM_MAGIC_VER2;
    if (fileSize < (isVersion2 ? int64_t{sizeof(header)} : ZVM_VER1_HEADER_SIZE)) {
        return Refuse("truncated image header (%i bytes long)", fileSize);
    }
    if (!isVersion2 && header.magic != VM_MAGIC_VER1) return Refuse("bad file magic %08x", header.magic);
    if (!IsIndex(header.codeOfs, fileSize)) return Refuse("bad code segment offset %i", header.codeOfs);

    if (header.codeLen <= 0 || !IsRange(header.codeOfs, header.codeLen, fileSize)) {
        return Refuse("bad code segment length %i", header.codeLen);
    }
    // Every instruction takes at least its opcode byte.
    if (header.numInstructions <= 0 || header.numInstructions > header.codeLen) {
        return Refuse("bad code segment length %i for %i instructions", header.codeLen, header.numInstructions);
    }
    if (header.dataOfs != header.codeOfs + header.codeLen || header.dataOfs >= fileSize) {
        return Refuse("bad data segment offset %i", header.dataOfs);
    }
    if (!IsRange(header.dataOfs, header.dataLen, fileSize)) return Refuse("bad data segment length %i", header.dataLen);

    // Summed in 64 bits so that large lengths cannot wrap round to a matching size. The segments
    // must end exactly where the file does: with `dataOfs` 132, `dataLen` 40 and `litLen` 28, a
    // version 1 file is 200 bytes long.
    const int64_t end = int64_t{header.dataOfs} + header.dataLen + header.litLen + header.jumpTargetsLen;
    if (header.litLen >= 0 && header.jumpTargetsLen >= 0 && end == fileSize) return {};
    return isVersion2 ? Refuse("bad lit/jtrg segment length") : Refuse("bad lit segment length %i", header.litLen);
}

bool LoadData(vmInstance_t& vm, const ZvmImage& image, ImageLoad mode, std::string_view path) {
    // A negative `bssLen` becomes a huge unsigned one here, which the size limit below refuses.
    const int64_t exactLength = std::ssize(image.data()) + static_cast<uint32_t>(image.header.bssLen);
    const int64_t length = std::max<int64_t>(exactLength + STACK_RESERVE, VM_PROGRAM_STACK_SIZE);
    if (length > MAX_SEGMENT_SIZE) {
        Com_Print("^1%s: data segment is too large\n", "VM_LoadZVM");
        return false;
    }
    // A power of two lets `dataMask` confine an address to the segment. A length of 182768 gives a
    // segment of 262144 bytes and the mask 0x3FFFF.
    const uint32_t segmentSize = std::bit_ceil(static_cast<uint32_t>(length));
    const int32_t allocation = static_cast<int32_t>(segmentSize) + VM_DATA_GUARD_SIZE;

    if (mode == ImageLoad::Allocate) {
        vm.dataBase = Hunk_NewArray<uint8_t>(allocation, HUNK_HIGH).data();
        vm.dataMask = segmentSize - 1;
        vm.dataAlloc = allocation;
    } else if (allocation == vm.dataAlloc) {
        // The image supplies only the initialised part, so without this the bss would keep values
        // from the previous run.
        std::fill_n(vm.dataBase, allocation, uint8_t{0});
    } else {
        Com_Print("^3Warning: Data region size of %s not matching afterVM_Restart()\n", path);
        return false;
    }
    vm.exactDataLength = static_cast<int32_t>(exactLength);
    vm.dataLength = static_cast<int32_t>(length);
    std::ranges::copy(image.data(), vm.dataBase);
    return true;
}

void AllocateJumpTargets(vmInstance_t& vm, int32_t count) {
    vm.jumpTargets = Hunk_NewArray<int32_t>(count, HUNK_HIGH).data();
    vm.jumpTargetCount = count;
}

MutableBytes JumpTargetBytes(vmInstance_t& vm) { return BytesOfArray(std::span(vm.jumpTargets, vm.jumpTargetCount)); }

bool LoadOwnJumpTargets(vmInstance_t& vm, const ZvmImage& image, ImageLoad mode, std::string_view path) {
    // Only whole cells count: a length of 10 gives two targets, and the copy below takes 8 bytes.
    const int32_t count = image.header.jumpTargetsLen / VM_CELL_SIZE;
    Com_Print("Loading %d jump table targets\n", count);
    if (mode == ImageLoad::Allocate) AllocateJumpTargets(vm, count);
    // Can differ only on reuse, since allocating has just set the count.
    if (count != vm.jumpTargetCount) {
        Com_Print("^3Warning: Jump table size of %s not matching after VM_Restart()\n", path);
        return false;
    }
    const MutableBytes table = JumpTargetBytes(vm);
    std::ranges::copy(image.jumpTargets().first(table.size()), table.begin());
    return true;
}

void LoadExternalJumpTargets(vmInstance_t& vm, int32_t pakIndex) {
    // The first call measures, so that the table can be sized before the second one fills it. If
    // either fails, the module is left with no table.
    const int32_t length = VM_LoadJumpTargets(vm.moduleName, vm.imageCrc, std::nullopt, pakIndex);
    if (length >= 0) {
        const int32_t count = length / VM_CELL_SIZE;
        const bool mustReplace = vm.jumpTargets && vm.jumpTargetCount != count;
        if (mustReplace) Com_Print("^3Reload jts file\n");
        Com_Print("Loading %d external jump table targets\n", count);
        if (mustReplace || !vm.jumpTargets) AllocateJumpTargets(vm, count);
        if (VM_LoadJumpTargets(vm.moduleName, vm.imageCrc, JumpTargetBytes(vm), pakIndex) == length) return;
    }
    vm.jumpTargets = nullptr;
    vm.jumpTargetCount = 0;
}

}  // namespace

std::optional<ZvmImage> VM_LoadZVM(vmInstance_t& vm, ImageLoad mode) {
    const GamePath path = Formatted<MAX_ZXPATH>("vm/%s.zvm", vm.moduleName);
    Com_Print("Loading vm file %s...\n", path);
    ZvmImage image{FS_ReadFile(path)};
    if (!image.file) {
        Com_Print("Failed.\n");
        return std::nullopt;
    }
    // Taken before the next file is opened, because `VM_LoadJumpTargets` compares that file's pak
    // index with this one.
    const int32_t pakIndex = fsLastPakIndex;

    image.header = ReadHeader(image.file.bytes());
    if (const CodeError error = CheckHeader(image.header, std::ssize(image.file.bytes()))) {
        Com_Print("^1%s\n", *error);
        return std::nullopt;
    }
    // Must be set before the external jump targets are loaded, as their file is matched by this
    // checksum.
    vm.imageCrc = Com_Crc32(image.file.bytes());
    const bool isVersion2 = image.header.magic == VM_MAGIC_VER2;
    if (isVersion2) Com_Print("...which has vmMagic VM_MAGIC_VER2\n");

    if (!LoadData(vm, image, mode, path)) return std::nullopt;
    if (!isVersion2) {
        LoadExternalJumpTargets(vm, pakIndex);
    } else if (!LoadOwnJumpTargets(vm, image, mode, path)) {
        return std::nullopt;
    }
    return image;
}
