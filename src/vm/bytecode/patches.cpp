/*
 * Recognises particular module images and alters their decoded instructions, their data or one
 * setting. VM_ApplyImagePatches compares the instance with a constant table and runs the function
 * of the entry that matches. Instruction numbers and data offsets in the patches are fixed, so
 * they mean something only in the image they were written for. The functions that edit code or
 * data also look for an expected opcode, operand or text first, and leave the image as it is when
 * that is absent.
 */
#include "vm/bytecode/patches.h"

#include <algorithm>

namespace {

using namespace std::string_view_literals;

bool Is(const vmInstruction_t& instruction, vmOpcode_t op, int32_t value) {
    return instruction.op == op && instruction.value == value;
}

/// Makes the procedure jump straight to its end.
void EmptyProcedure(Instructions code, int enter, int leave) {
    // Both ends must carry the same frame size, or these are not the two ends of one procedure.
    if (code[enter].op != OP_ENTER || !Is(code[leave], OP_LEAVE, code[enter].value)) return;
    VM_IgnoreInstructions(code.subspan(enter + 1, 3));
    code[enter + 1].op = OP_CONST;
    // The target is the instruction before OP_LEAVE, because OP_LEAVE needs one cell on the
    // operand stack and the jump arrives with none. For 110190 and 110373, instruction 110191
    // pushes 110372 and 110192 jumps there.
    code[enter + 1].value = leave - 1;
    code[enter + 2].op = OP_JUMP;
}

template <int Enter, int Leave>
void PatchEarlyClientGame(vmInstance_t&, Instructions code) {
    EmptyProcedure(code, Enter, Leave);
    if (Is(code[4358], OP_LOCAL, 308) && Is(code[4359], OP_CONST, 0)) code[4359].value = 1;
}

void PatchLargeClientGame(vmInstance_t&, Instructions code) {
    if (code[235].value == 70943) VM_IgnoreInstructions(code.subspan(235, 8));
}

void WrapStrayAddresses(vmInstance_t& vm, Instructions) { vm.forceDataChecks = true; }

void ReplaceData(vmInstance_t& vm, int32_t offset, std::string_view expected, std::string_view replacement) {
    // The span covers just the expected text, so a replacement must not be longer than that.
    const MutableBytes found(vm.dataBase + offset, expected.size());
    if (AsText(found) == expected) std::ranges::copy(AsBytes(replacement), found.begin());
}

/// Lets the menu list and play the demos of every protocol.
void PatchDemoMenu(vmInstance_t& vm, Instructions) {
    ReplaceData(vm, 15662, "dm_67", "dm_??");
    // The sv suffix keeps the written '\0' in the view. Six bytes then replace the first six of
    // eight, and the format ends after its newline. Without the suffix the copy would stop at five
    // bytes and the old "s" would follow.
    ReplaceData(vm, 15696, "\"%s.%s\"\n", "\"%s\"\n\0"sv);
}

void DropTwoMenuCalls(vmInstance_t&, Instructions code) {
    const bool matches = Is(code[60150], OP_LOCAL, 28) && code[60151].op == OP_LOAD4 && code[60152].op == OP_ARG &&
                         code[60153].value == 124325;
    if (!matches) return;
    for (const int first : {60150, 60438}) VM_IgnoreInstructions(code.subspan(first, 6));
}

struct KnownImage {
    vmKind_t kind;
    uint32_t crc;
    int32_t instructionCount;
    int32_t exactDataLength;
    void (*patch)(vmInstance_t& vm, Instructions code);
};

constexpr KnownImage KNOWN_IMAGES[] = {
    {VMK_CGAME, 0x3E93FC1A, 123596, 2007536, PatchEarlyClientGame<110190, 110373>},
    {VMK_CGAME, 0xF0F1AE90, 123552, 2007520, PatchEarlyClientGame<110177, 110360>},
    {VMK_CGAME, 0x051D4668, 267812, 38064376, PatchLargeClientGame},
    {VMK_GAME, 0x5AAE0ACC, 251521, 1872720, WrapStrayAddresses},
    {VMK_UI, 0xCA84F31D, 78585, 542180, PatchDemoMenu},
    {VMK_UI, 0x6E51985F, 125942, 1334788, DropTwoMenuCalls},
};

}  // namespace

bool VM_ApplyImagePatches(vmInstance_t& vm, Instructions code) {
    // Cleared before the search, so that a setting from an earlier image cannot linger in the
    // instance.
    vm.forceDataChecks = false;
    const auto* known = std::ranges::find_if(KNOWN_IMAGES, [&](const KnownImage& image) {
        return image.kind == vm.kind && image.crc == vm.imageCrc && image.instructionCount == vm.instructionCount &&
               image.exactDataLength == vm.exactDataLength;
    });
    if (known == std::end(KNOWN_IMAGES)) return false;
    known->patch(vm, code);
    return true;
}
