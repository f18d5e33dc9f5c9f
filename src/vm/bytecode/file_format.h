// The files of a bytecode module: the image "vm/NAME.zvm" and its optional jump targets "vm/NAME.jts".
#pragma once

#include <cstdint>

constexpr int32_t VM_MAGIC_VER1 = 0x12721444;
constexpr int32_t VM_MAGIC_VER2 = 0x12721445;

/// Followed by the code, the data, the lit segment and, in version 2, the jump targets, with nothing between them.
struct zvmFileHeader_t {
    int32_t magic;
    int32_t numInstructions;
    int32_t codeOfs;
    int32_t codeLen;
    int32_t dataOfs;
    int32_t dataLen;         // Initialised words.
    int32_t litLen;          // Initialised bytes.
    int32_t bssLen;          // Zeros, which the file does not hold.
    int32_t jumpTargetsLen;  // Version 1 ends before this field.
};
static_assert(sizeof(zvmFileHeader_t) == 36);

constexpr int ZVM_VER1_HEADER_SIZE = 32;

/// Followed by `tableLen` bytes of instruction numbers.
struct jtsFileHeader_t {
    uint32_t zvmCrc;  // Of the whole image that the table belongs to.
    int32_t tableLen;
};
static_assert(sizeof(jtsFileHeader_t) == 8);
