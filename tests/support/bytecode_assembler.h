// Writes bytecode images by hand, including those that no compiler would.
#pragma once

#include <string>
#include <string_view>

#include "wasm2zvm/image_writer.h"

/// The bytes of data and bss in an assembled image. Its data segment is 0x20000 bytes.
constexpr int32_t ASSEMBLED_DATA_LENGTH = 0x10000;

/// Assembles words such as "ENTER 8  again: CONST 1.5 CONST 0x10 LTF again": opcodes without their "OP_", each with its
/// operand if it has one, and labels. An operand is an integer, a float or a label.
/// "PROC n" stands for "ENTER n", "RET" for its "LEAVE n", and "END" for the closing "PUSH LEAVE n".
/// The image has version 1 until it is given jump targets. Bad text throws `std::invalid_argument`.
ImageContents Assemble(std::string_view text);

/// The contents of the file.
std::string ImageFile(const ImageContents& image);
