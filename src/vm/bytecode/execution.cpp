/*
 * Raises a program's faults as errors and builds the frame that passes a call's values into the
 * program.
 */
#include "vm/bytecode/execution.h"

#include "base/bytes.h"
#include "core/error.h"
#include "vm/bytecode/opcode.h"

namespace {

// Indexed by `Fault`, so the order must match the enum. With a text too few this would still
// compile, leaving the last one empty.
constexpr std::array<std::string_view, FAULT_COUNT> FAULT_TEXTS{
    "program tried to overflow program stack",
    "program tried to overflow opcode stack",
    "program tried to execute code at bad location inside VM",
    "program tried to execute code outside VM",
    "program tried to read out of data segment",
    "program tried to write out of data segment",
    "program tried to divide by zero",
    "program tried to divide the smallest integer by -1",
    "program reached a breakpoint",
};

// Eight bytes come before the first argument, which leaves 16, enough for four values.
constexpr int32_t ENTRY_FRAME_SIZE = 24;

}  // namespace

void VM_RaiseFault(Fault fault) { Com_RaiseError(ERR_DROP, "%s", FAULT_TEXTS[static_cast<int>(fault)]); }

int32_t VM_PushEntryFrame(const vmInstance_t& vm, std::span<const int32_t> values) {
    const int32_t frame = vm.programStack - ENTRY_FRAME_SIZE;
    ByteWriter(MutableBytes(vm.dataBase + frame, ENTRY_FRAME_SIZE).subspan(VM_FIRST_ARG_OFFSET))
        .bytes(BytesOfArray(values));
    return frame;
}
