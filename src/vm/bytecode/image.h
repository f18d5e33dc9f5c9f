// Loading a bytecode image: checking its header, and filling the data segment and the jump-target table.
#pragma once

#include <optional>

#include "api/files.h"
#include "vm/bytecode/file_format.h"
#include "vm/instance.h"

enum class ImageLoad {
    Allocate,  // Takes the segment and the table from the hunk.
    Reuse,     // Refills those of the running module, which its code has the addresses of.
};

/// A file whose header is known to describe it.
struct ZvmImage {
    FileBuffer file;
    zvmFileHeader_t header;

    Bytes code() const { return file.bytes().subspan(header.codeOfs, header.codeLen); }
    Bytes data() const { return file.bytes().subspan(header.dataOfs, header.dataLen + header.litLen); }
    Bytes jumpTargets() const { return file.bytes().last(header.jumpTargetsLen); }
};

/// None, with the reason printed, when the image is missing or refused. The caller then frees the module.
std::optional<ZvmImage> VM_LoadZVM(vmInstance_t& vm, ImageLoad mode);
