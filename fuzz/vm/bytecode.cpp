// The input is an image or, if it does not begin like one, instructions to make a plausible image of.
// Whatever loads is run in every way, and must stay in its sandbox.
#include <signal.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "core/error.h"
#include "support/core_fixture.h"
#include "vm/boundary.h"
#include "vm/bytecode/instruction.h"
#include "vm/fixtures/module_host.h"

namespace {

constexpr int32_t FRAME_SIZE = 32;
constexpr int HUNK_MEGABYTES = 2;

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

/// A program may loop for ever, which is its right, so each run has a budget of the fuzzing thread's processor time.
/// When that is spent the thread is stopped where it stands and sent out of the module by the module's own way of
/// failing, so that no exception is in flight, no jump leaves the handler, and the module's callers unwind as usual.
class RunLimit {
public:
    RunLimit() {
        struct sigaction action {};
        action.sa_sigaction = OnExpiry;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigfillset(&action.sa_mask);
        sigaction(SIGNAL, &action, nullptr);

        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = SIGNAL;
        event._sigev_un._tid = gettid();  // This C library has no name for the field yet.
        if (timer_create(CLOCK_THREAD_CPUTIME_ID, &event, &timer_) != 0) std::abort();
    }

    /// Calls the module until it returns, fails, or has run for too long, which is a drop error too.
    void call(vmInstance_t* vm) {
        expired_ = false;
        running_ = vm;
        Arm(timer_, MAX_RUN_NANOSECONDS);
        const auto error = ErrorFrom([&] { VM_Call(vm, 1, 2, -3, 0x1FFFE); });
        Arm(timer_, 0);
        running_ = nullptr;
        if (error && (error->kind != ERR_DROP || Contains(error->text, "corrupted"))) std::abort();
    }

    /// For the module's system calls, where an error may be raised as it stands.
    static void RaiseIfExpired() {
        if (expired_) RaiseOutOfTime();
    }

private:
    static constexpr int SIGNAL = SIGVTALRM;
    static constexpr long MAX_RUN_NANOSECONDS = 10'000'000;

    /// Compiled code is left only from its own instructions, which keep nothing of the engine's half done. A thread
    /// found elsewhere, on the way in or out or in a system call (which fails when it sees that the time is up), is
    /// looked at again this much later.
    static constexpr long RETRY_NANOSECONDS = 1'000'000;

    /// The handler's own frame lies within this much below its frame address.
    static constexpr uintptr_t HANDLER_ROOM = 1024;

    static void Arm(timer_t timer, long nanoseconds) {
        const itimerspec due{.it_value = {.tv_nsec = nanoseconds}};
        timer_settime(timer, 0, &due, nullptr);
    }

    static void OnExpiry(int, siginfo_t*, void* context) {
        vmInstance_t* const vm = running_;
        if (!vm) return;
        expired_ = true;
        if (!vm->compiled) return EndInterpretation(*vm);
        auto& registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
        const auto at = static_cast<uintptr_t>(registers[REG_RIP]);
        const auto code = reinterpret_cast<uintptr_t>(vm->codeBase);
        if (at - code >= static_cast<uintptr_t>(vm->codeLength)) return Arm(timer_, RETRY_NANOSECONDS);

        // As though the module's code had called the exit, on stack below the handler's, which is free once the
        // thread leaves it, and with no frame to go back to.
        const uintptr_t stack =
            (reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) - HANDLER_ROOM) & ~uintptr_t{15};
        const uintptr_t returnAddress = stack - sizeof(uintptr_t);
        *reinterpret_cast<uintptr_t*>(returnAddress) = at;
        registers[REG_RSP] = static_cast<greg_t>(returnAddress);
        registers[REG_RBP] = 0;
        registers[REG_RIP] = reinterpret_cast<greg_t>(&LeaveCompiledCode);
    }

    /// The interpreter reads each instruction as it comes to it, and fails at the mark that ends the code. So it fails
    /// at the next one, whatever it was doing when the time ran out.
    static void EndInterpretation(vmInstance_t& vm) {
        auto* const code = static_cast<vmInstruction_t*>(vm.codeBase);
        for (int32_t i = 0; i <= vm.instructionCount; ++i) code[i].op = OP_END_OF_CODE;
    }

    /// The way out of failed checks: an error carried past the machine code and thrown again outside it.
    [[noreturn]] static void LeaveCompiledCode() {
        VM_EnterEngine([]() -> int64_t { RaiseOutOfTime(); });
        std::abort();
    }

    [[noreturn]] static void RaiseOutOfTime() { Com_RaiseError(ERR_DROP, "the module ran out of time"); }

    static inline timer_t timer_ = nullptr;
    static inline std::atomic<vmInstance_t*> running_ = nullptr;
    static inline std::atomic<bool> expired_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static ModuleHost host = (StartCore(HUNK_MEGABYTES), ModuleHost());
    static RunLimit limit;
    host.onSyscall = [](const SyscallArgs& args) {
        RunLimit::RaiseIfExpired();
        return args.address(1) * args.address(15) - 1;
    };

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
        limit.call(vm);
        if (!host.isSandboxIntact()) std::abort();
    }
    return 0;
}
