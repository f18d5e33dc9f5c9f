/*
 * Turns assembly text into a bytecode image in two passes. The first appends instructions and
 * notes where labels stand, keeping each operand as text in a list parallel to the code. The
 * second converts the operands once the labels are known, so a jump can name a label that comes
 * later.
 */
#include "support/bytecode_assembler.h"

#include <map>
#include <sstream>
#include <stdexcept>

#include "base/text.h"

namespace {

// The position in VM_OP_INFO is the opcode, so the table has to keep the order of the enum.
vmOpcode_t OpcodeNamed(const std::string& word) {
    const auto* info = std::ranges::find(VM_OP_INFO, "OP_" + (word == "PROC" ? "ENTER" : word), &vmOpInfo_t::name);
    if (info == VM_OP_INFO.end()) throw std::invalid_argument("no such opcode: " + word);
    return static_cast<vmOpcode_t>(info - VM_OP_INFO.begin());
}

// A label wins over a number. "1.5" becomes the float's bits, 0x3FC00000. Base 0 accepts "0x10" as
// 16, and the detour through 64 bits lets "0xFFFFFFFF" through as -1.
int32_t OperandValue(const std::string& word, const std::map<std::string, int32_t>& labels) {
    if (labels.contains(word)) return labels.at(word);
    if (Contains(word, '.')) return std::bit_cast<int32_t>(std::stof(word));
    return static_cast<int32_t>(std::stoll(word, nullptr, 0));
}

}  // namespace

ImageContents Assemble(std::string_view text) {
    ImageContents image{.data = std::vector<uint8_t>(4), .bssLength = ASSEMBLED_DATA_LENGTH - 4};
    std::map<std::string, int32_t> labels;
    std::vector<std::string> operands;
    const auto append = [&](vmOpcode_t op, const std::string& operand) {
        image.code.push_back({op});
        operands.push_back(operand);
    };

    std::istringstream words{std::string(text)};
    std::string frameSize;
    for (std::string word; words >> word;) {
        if (word.ends_with(':')) {
            // The index of the next instruction to be appended.
            labels[word.substr(0, word.size() - 1)] = static_cast<int32_t>(image.code.size());
        } else if (word == "RET" || word == "END") {
            if (word == "END") append(OP_PUSH, "0");
            // Repeats the operand of the latest PROC or ENTER.
            append(OP_LEAVE, frameSize);
        } else {
            const vmOpcode_t op = OpcodeNamed(word);
            std::string operand = "0";
            if (VM_OP_INFO[op].operandSize != 0) words >> operand;
            if (op == OP_ENTER) frameSize = operand;
            append(op, operand);
        }
    }
    for (std::size_t i = 0; i < operands.size(); ++i) image.code[i].operand = OperandValue(operands[i], labels);
    return image;
}

std::string ImageFile(const ImageContents& image) { return std::string(AsText(EncodeImage(image))); }
