// The input is an image or, if it does not begin like one, instructions to make a plausible image of.
// Whatever loads is run in every way, and must stay in its sandbox.
#include <setjmp.h>
#include <signal.h>
#include <sys/time.h>

#include <cstdlib>

#include "support/core_fixture.h"
#include "vm/bytecode/instruction.h"
#include "vm/fixtures/module_host.h"

namespace {

constexpr int32_t FRAME_SIZE = 32;
constexpr int HUNK_MEGABYTES = 2;
constexpr int MAX_RUN_MICROSECONDS = 10'000;

/// Keeps the operand depth and the procedures in order, which random bytes would hardly ever do.
ImageContents PlausibleImage(ByteReader input) {
    ImageContents image = Assemble("ENTER 32");
    int depth = 0;
    const auto append = [&](vmOpcode_t op, int32_t operand = 0) {
        image.code.push_back({op, operand});
        depth += VM_OP_INFO[op].stackDelta / VM_CELL_SIZE;
    };
    const auto closeProcedure = [&] {
        while (depth > 0) append(OP_ARG, VM_FIRST_ARG_OFFSET);
        append(OP_PUSH);
        append(OP_LEAVE, FRAME_SIZE);
    };

    while (!input.atEnd()) {
        const uint8_t byte = input.u8();
        const auto op = static_cast<vmOpcode_t>(byte % VM_OPCODE_COUNT);
        int32_t operand = VM_OP_INFO[op].operandSize == 0 ? 0 : byte < 2 * VM_OPCODE_COUNT ? input.i8() : input.i32();
        if (op == OP_ENTER || op == OP_LEAVE) operand = FRAME_SIZE;
        if (op == OP_ARG) operand = VM_FIRST_ARG_OFFSET + (operand & 0xC);
        if (op == OP_ENTER) closeProcedure();

        const int depthAfter = depth + VM_OP_INFO[op].stackDelta / VM_CELL_SIZE;
        if (depthAfter >= 0 && depthAfter <= VM_MAX_OPERAND_DEPTH && (op != OP_LEAVE || depth == 1))
            append(op, operand);
    }
    closeProcedure();
    return image;
}

sigjmp_buf outOfTime;

void SetTimer(int microseconds) {
    const itimerval timer{.it_value = {.tv_usec = microseconds}};
    setitimer(ITIMER_VIRTUAL, &timer, nullptr);
}

/// A program may loop for ever, which is its right.
void RunForAWhile(vmInstance_t* vm) {
    signal(SIGVTALRM, [](int) { siglongjmp(outOfTime, 1); });
    if (sigsetjmp(outOfTime, 1)) {
        vm->callDepth = 0;
        return;
    }
    SetTimer(MAX_RUN_MICROSECONDS);
    const auto error = ErrorFrom([&] { VM_Call(vm, 1, 2, -3, 0x1FFFE); });
    SetTimer(0);
    if (error && (error->kind != ERR_DROP || Contains(error->text, "corrupted"))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static ModuleHost host = (StartCore(HUNK_MEGABYTES), ModuleHost());
    host.onSyscall = [](const SyscallArgs& args) { return args.address(1) * args.address(15) - 1; };

    const Bytes input(data, size);
    const bool isImage = (ByteReader(input).i32() | 1) == VM_MAGIC_VER2;
    host.files.write("vm/zxgame.zvm",
                     isImage ? std::string(AsText(input)) : ImageFile(PlausibleImage(ByteReader(input))));
    for (const Runner runner : BYTECODE_RUNNERS) {
        vmInstance_t* vm = nullptr;
        const auto error = ErrorFrom([&] { vm = host.load(runner); });
        // The compiler may refuse odd code, but never loses track of its registers.
        if (error && (error->kind != ERR_DROP || Contains(error->text, "register"))) std::abort();
        if (!vm) break;
        RunForAWhile(vm);
        if (!host.isSandboxIntact()) std::abort();
    }
    return 0;
}
