// Writing a bytecode image. The tests' assembler shares this with the translator.
#pragma once

#include <optional>
#include <vector>

#include "base/bytes.h"
#include "vm/bytecode/file_format.h"
#include "vm/bytecode/opcode.h"

struct ImageContents {
    struct Instruction {
        vmOpcode_t op;
        int32_t operand = 0;
    };

    std::vector<Instruction> code;
    std::vector<uint8_t> data;
    int32_t bssLength = 0;
    // An empty list is not the same as none: it gives a version-2 image with no targets.
    std::optional<std::vector<int32_t>> jumpTargets;  // None makes a version-1 image.
};

// The code is encoded first, since the header needs its length in bytes, which differs from the
// instruction count.
inline std::vector<uint8_t> EncodeImage(const ImageContents& contents) {
    std::vector<uint8_t> code;
    ByteWriter codeWriter(code);
    for (const auto& [op, operand] : contents.code) {
        codeWriter.u8(op);
        // Writes as many of the operand's bytes as the opcode takes: with an operandSize of 4 the
        // instruction fills 5 bytes, with 0 just one.
        codeWriter.bytes(BytesOf(operand).first(VM_OP_INFO[op].operandSize));
    }

    const Bytes targets = contents.jumpTargets ? BytesOfArray(std::span(*contents.jumpTargets)) : Bytes();
    const int32_t headerSize = contents.jumpTargets ? sizeof(zvmFileHeader_t) : ZVM_VER1_HEADER_SIZE;
    // Data is counted in whole words plus a remainder: 10 bytes give a dataLen of 8 and a litLen
    // of 2.
    const zvmFileHeader_t header{
        .magic = contents.jumpTargets ? VM_MAGIC_VER2 : VM_MAGIC_VER1,
        .numInstructions = static_cast<int32_t>(contents.code.size()),
        .codeOfs = headerSize,
        .codeLen = static_cast<int32_t>(code.size()),
        .dataOfs = headerSize + static_cast<int32_t>(code.size()),
        .dataLen = static_cast<int32_t>(contents.data.size() / 4 * 4),
        .litLen = static_cast<int32_t>(contents.data.size() % 4),
        .bssLen = contents.bssLength,
        .jumpTargetsLen = static_cast<int32_t>(targets.size()),
    };

    std::vector<uint8_t> file;
    ByteWriter writer(file);
    // The order must match the offsets in the header. Version 1 gets only the header's first part.
    for (const Bytes part : {BytesOf(header).first(headerSize), Bytes(code), Bytes(contents.data), targets}) {
        writer.bytes(part);
    }
    return file;
}
