// What programs compute, and what becomes of those that misbehave, in every way of running them.
#include <numeric>
#include <sstream>

#include "base/function.h"
#include "base/scope_guard.h"
#include "core/engine_state.h"
#include "core/error.h"
#include "vm/compiler/compile.h"
#include "vm/fixtures/programs/programs.h"
#include "vm/fixtures/random_program.h"
#include "vm/module_test.h"

namespace {

// Runner::Native comes first and differs from the rest: it has no compiled bytecode and no program
// stack limit to run into, so tests that loop over this list skip it where they provoke such
// errors.
constexpr std::array ALL_RUNNERS{Runner::Native, Runner::Interpreted, Runner::Compiled, Runner::CompiledUnchecked};

// Entry calls return integers, so an expected float is compared by its bit pattern: 16777216.0f is
// 0x4B800000.
int32_t Bits(float value) { return std::bit_cast<int32_t>(value); }

/// Hides a constant from the verifier and the compiler.
std::string Computed(std::string_view constant) { return " CONST " + std::string(constant) + " BCOM BCOM "; }

/// Answers with a hash that has the upper half of the result set, after using the registers that a callee may.
int64_t HashArguments(const SyscallArgs& args) {
    // The statement has no outputs, so volatile keeps it from being dropped, and the clobber list
    // tells the host compiler what it ruins. Compiled module code that kept a live value in one of
    // these across a system call would then compute something else than the interpreter.
    asm volatile("mov $-1, %%r11; mov $-1, %%r10; pcmpeqd %%xmm5, %%xmm5" ::: "r11", "r10", "xmm5");
    // The cast zero-extends the sum, so that the upper half is exactly 0x1234. A runner that let
    // those bits into a 32-bit operand or an address would show it.
    return static_cast<uint32_t>(args.number() + args.address(1) * 7 + args.address(2) * 131) | int64_t{0x1234} << 32;
}

// Works out on the host what a wide division must give: 0 and 2 are signed, 1 and 3 unsigned. The
// divisor must not be 0, nor -1 for a signed operation on INT64_MIN, which C++ leaves undefined;
// the caller skips those cases because they end in an error.
uint64_t WideQuotient(int32_t operation, int64_t dividend, int64_t divisor) {
    const auto unsignedDividend = static_cast<uint64_t>(dividend);
    // The divisor arrives already sign-extended, so -1 becomes 2^64 - 1 here, not 2^32 - 1.
    // INT64_MIN divided by it unsigned gives 0, with 2^63 as the remainder.
    const auto unsignedDivisor = static_cast<uint64_t>(divisor);
    switch (operation) {
        case 0: return static_cast<uint64_t>(dividend / divisor);
        case 1: return unsignedDividend / unsignedDivisor;
        case 2: return static_cast<uint64_t>(dividend % divisor);
        default: return unsignedDividend % unsignedDivisor;
    }
}

// The four numbers that begin a line of the expectations. The refusal callback gets them all,
// since the error can depend on the entry as well as on its arguments.
struct EntryCall {
    int32_t number;
    std::array<int32_t, 3> arguments;
};

class Running : public ModuleTest {
protected:
    /// Makes the entry calls that Node.js made of the module `name`, in lines of "call a b c result" in `name`.txt,
    /// where the result is "trap" for a call that WebAssembly refuses and must be the drop error that `refusal` gives.
    /// Returns how many calls there were, and how many refused.
    std::pair<int, int> expectOutcomes(Runner runner, const std::string& name,
                                       FunctionRef<std::string(const EntryCall&)> refusal) {
        // One instance serves all the lines, so a refused call must leave it fit for the next one.
        vmInstance_t* vm = host.load(runner, BuiltFile(name + "/vm/zxgame.zvm"));
        if (!vm) throw std::runtime_error(TakeOutput());
        std::istringstream expected(BuiltFile(name + ".txt"));
        std::pair<int, int> counts;
        EntryCall call{};
        // Reading stops at the end of the file or at the first line that does not parse. A short
        // or empty file therefore passes unnoticed here, which is why callers compare the counts
        // returned.
        for (std::string result;
             expected >> call.number >> call.arguments[0] >> call.arguments[1] >> call.arguments[2] >> result;) {
            SCOPED_TRACE(testing::Message() << runner << ": " << call.number << " " << call.arguments[0] << " "
                                            << call.arguments[1] << " " << call.arguments[2]);
            const std::array<int32_t, 3>& arguments = call.arguments;
            int64_t value = 0;
            const auto error =
                ErrorFrom([&] { value = VM_Call(vm, call.number, arguments[0], arguments[1], arguments[2]); });
            ++counts.first;
            if (result == "trap") {
                ++counts.second;
                EXPECT_EQ(error, DropError(refusal(call)));
            } else {
                EXPECT_EQ(error, std::nullopt);
                // The comparison is of 64 bits: a result of -1 must come back sign-extended, not
                // as 0xFFFFFFFF.
                EXPECT_EQ(value, std::stoi(result));
            }
            // This holds after a refused call too: the unwinding has to take back the depth that
            // the call added.
            EXPECT_EQ(vm->callDepth, 0);
        }
        EXPECT_TRUE(host.isSandboxIntact());
        return counts;
    }

    // The expression must leave one value for the final RET. It may also close its own procedure
    // and open others, as in "CONST f CALL RET END f: PROC 16 ...", in which case the RET END
    // added here closes the last one.
    int64_t evaluate(Runner runner, const std::string& expression) {
        return VM_Call(load(runner, "PROC 32 " + expression + " RET END"), 0);
    }
};

TEST_F(Running, RealProgramsAgreeWithNode) {
    for (const bool optimised : {true, false}) {
        // Instances of the previous round must go first, or the second round could run the
        // programs of the first.
        VM_FreeAll();
        host.installPrograms(optimised);
        // Every system call is answered as a square root of its first argument.
        host.onSyscall = [](const SyscallArgs& args) { return FloatResult(std::sqrt(args.real(1))); };
        for (const Runner runner : ALL_RUNNERS) {
            vmInstance_t* vm = host.load(runner);
            ASSERT_TRUE(vm) << TakeOutput();
            ASSERT_EQ(vm->isNative(), runner == Runner::Native);
            // The comparison relies on the order of the enumeration: Compiled and
            // CompiledUnchecked must stay behind Native and Interpreted.
            ASSERT_EQ(vm->compiled, runner >= Runner::Compiled);

            std::istringstream expected(BuiltFile("node.txt"));
            // Declared outside the loop because the last number read is needed after it. At the
            // end of the file the stream fails before it stores anything, so the number survives.
            int32_t program = 0;
            for (int32_t seed = 0, checksum = 0; expected >> program >> seed >> checksum;) {
                EXPECT_EQ(VM_Call(vm, program, seed), checksum)
                    << runner << ", optimised " << optimised << ", program " << program;
            }
            // The last program listed must be the last one there is, so a program added without a
            // line in node.txt fails here.
            EXPECT_EQ(Program{program + 1}, Program::Count);
        }
    }
}

TEST_F(Running, GeneratedProgramsAgreeBetweenInterpreterAndCompiler) {
    host.onSyscall = HashArguments;
    for (uint32_t seed = 0; seed < 100; ++seed) {
        const ImageContents image = Assemble(RandomProgram(seed, 3));
        const auto outcome = [&](Runner runner) {
            vmInstance_t* vm = load(runner, image);
            // The second call runs on the data that the first one left. The braces fix the order
            // of the two, so each runner makes them alike.
            const std::array results{VM_Call(vm, seed, 77), VM_Call(vm, -5, seed * 99991)};
            // The data is copied because the next outcome loads another instance before the
            // comparison. Comparing it catches a wrong store that neither result shows.
            return std::pair(results, std::vector(vm->dataBase, vm->dataBase + RANDOM_PROGRAM_DATA));
        };
        // The interpreter is the reference for both kinds of compiled code. The assertions stop at
        // the first seed that differs, and the same seed builds the same program again.
        const auto interpreted = outcome(Runner::Interpreted);
        ASSERT_EQ(outcome(Runner::Compiled), interpreted) << "seed " << seed;
        ASSERT_EQ(outcome(Runner::CompiledUnchecked), interpreted) << "seed " << seed;
    }
}

TEST_F(Running, OperationsHaveTheirEdgesRight) {
    // Plain constants can be folded when compiling, while Computed ones force the operation to be
    // done at run time. Shift counts are taken modulo 32: 33 acts as 1, so 3 becomes 6, and 34
    // acts as 2, so -16 becomes -4. DIVU sees -7 as 0xFFFFFFF9, half of which is 0x7FFFFFFC. A
    // float that does not fit, or is NaN, converts to INT32_MIN. BLOCK_COPY 6 from 8 to 16 reaches
    // only two bytes of the word at 20, hence 0xFFFF.
    const std::pair<std::string, int32_t> cases[] = {
        {"CONST 3 CONST 33 LSH", 6},
        {"CONST -16" + Computed("34") + "RSHI", -4},
        {"CONST -16 CONST 28 RSHU", 15},
        {"CONST -7 CONST 2 DIVI", -3},
        {"CONST -7 CONST 2 MODI", -1},
        {"CONST -7 CONST 2 DIVU", 0x7FFFFFFC},
        {"CONST 0x80000000 CONST -1 MODU", INT32_MIN},
        {"CONST 5 CONST -1 DIVI", -5},
        {"CONST 0x80000000 NEGI", INT32_MIN},
        {"CONST -3.9 CVFI", -3},
        {"CONST 3.0e9 CVFI", INT32_MIN},
        {"CONST 0x7FC00000 CVFI", INT32_MIN},
        {"CONST 16777217 CVIF", Bits(16777216.0f)},
        {"CONST 8 CONST 0x1280 STORE2 CONST 8 LOAD2 SEX8", -128},
        {"CONST 8 CONST 0x80 STORE4 CONST 8 LOAD1 SEX16", 128},
        {"CONST 8 CONST -1 STORE4 CONST 12 CONST -1 STORE4 CONST 16 CONST 8 BLOCK_COPY 6 CONST 20 LOAD4", 0xFFFF},
        {"LOCAL 8" + Computed("0x11223344") + "STORE4 LOCAL 10 CONST 0 STORE2 LOCAL 8 LOAD4", 0x3344},
        {"LOCAL 8" + Computed("1") + "STORE4 LOCAL 8 BCOM BCOM CONST 2 STORE4 LOCAL 8 LOAD4", 2},
        {"LOCAL 8" + Computed("1") + "STORE4 CONST 2 ARG 8 LOCAL 8 LOAD4", 2},
        {"CONST f CALL RET END f: PROC 16 LOCAL 8 CONST g CALL STORE4 LOCAL 8 LOAD4 RET END g: PROC 0 CONST 9", 9},
        {"CONST 4 CONST nothing CALL POP RET END nothing: PROC 0 END PROC 0 CONST 0", 4},
        // The three values below keep the variable out of the registers that a block copy takes for itself.
        {"LOCAL 12 CONST 7 STORE4" + Computed("0") + Computed("0") + Computed("0") +
             "LOCAL 8 LOAD4 ARG 16 LOCAL 8 LOCAL 12 BLOCK_COPY 4 LOCAL 8 LOAD4 ADD ADD ADD",
         7},
        // A label on a self-assignment must outlive its removal.
        {"LOCAL 8 CONST 5 STORE4 CONST 1 CONST 1 EQ join LOCAL 8" + Computed("6") +
             "STORE4 join: LOCAL 12 LOCAL 12 LOAD4 STORE4 LOCAL 8 LOAD4",
         5},
        {Computed("join") + "JUMP join: LOCAL 12 LOCAL 12 LOAD4 STORE4 CONST 3", 3},
        // A group with a label inside it, at an operand depth other than 0.
        {"CONST 10 CONST 1 CONST in JUMP ARG 8 CONST 2 in: ADD", 11},
    };
    for (const Runner runner : BYTECODE_RUNNERS) {
        for (const auto& [expression, value] : cases)
            EXPECT_EQ(evaluate(runner, expression), value) << runner << ": " << expression;
    }
}

// Pins down where interpreted and compiled code may disagree, so that a change to either side
// shows. Programs that should agree between runners have to keep off these cases.
TEST_F(Running, TheRunnersKeepTheirFewDifferences) {
    for (const Runner runner : {Runner::Interpreted, Runner::Compiled}) {
        const bool interprets = runner == Runner::Interpreted;
        for (const std::string condition : {"EQF", "NEF", "LTF", "LEF", "GTF", "GEF"}) {
            const int64_t jumps =
                evaluate(runner, "CONST 0x7FC00000 CONST 1.0 " + condition + " yes CONST 0 RET yes: CONST 1");
            // With NaN on one side, only the interpreter's EQF jumps. Even NEF does not, in either
            // runner, although NaN != 1.0 holds in C++.
            EXPECT_EQ(jumps, interprets && condition == "EQF") << runner << ": " << condition;
        }
        // The interpreter flips the sign bit and gives -0.0, whose bits are 0x80000000; compiled
        // code gives +0.0.
        EXPECT_EQ(evaluate(runner, "CONST 0.0 NEGF"), interprets ? INT32_MIN : 0);
    }
    // The interpreter steps over BREAK and UNDEF. The two BREAKs are counted, the UNDEF is not,
    // and the program still reaches its result.
    EXPECT_EQ(evaluate(Runner::Interpreted, "BREAK UNDEF BREAK CONST 1"), 1);
    EXPECT_EQ(VM_Slot(VMK_GAME).breakCount, 2);
}

TEST_F(Running, JumpsOfEveryLengthLand) {
    // An x86 jump has a short form that reaches about 128 bytes and a longer one. Growing the
    // filler step by step moves the forward and backward jumps across that limit, where a wrong
    // size or offset would land them elsewhere.
    for (int padding = 10; padding < 40; ++padding) {
        std::string filler;
        // Every fourth piece is a branch to the far end that is never taken, since 1 is not 2. It
        // adds jumps of many lengths, while the stores to address 8 leave the counter at 12 alone.
        for (int i = 0; i < padding; ++i) filler += i % 4 ? " CONST 8 CONST 1 STORE1" : " CONST 1 CONST 2 EQ out";
        // The first jump skips the filler, then the counter at 12 goes 1, 2, 3 and LTI jumps back
        // while it is below 3. The result is 3 only if each jump that is taken lands on its label.
        const std::string loop = "CONST 1.0 CONST 2.0 LTF over" + filler +
                                 " over: CONST 12 CONST 12 LOAD4 CONST 1 ADD STORE4" + filler +
                                 " CONST 12 LOAD4 CONST 3 LTI over out: CONST 12 LOAD4";
        EXPECT_EQ(evaluate(Runner::Compiled, loop), 3) << padding;
    }
}

// Looks at the machine code itself, as a needless load would not change any result.
TEST_F(Running, AVariableInARegisterIsLoadedAgainOnlyAfterAWriteThatMayReachIt) {
    const auto loadsWith = [&](const std::string& between) {
        const std::string use = " CONST 0x1234 LOAD2 ARG 8 ";
        const vmInstance_t* vm = load(Runner::Compiled, "PROC 16" + use + between + use + "END");
        const std::string_view code(static_cast<const char*>(vm->codeBase), vm->codeLength);
        // The address 0x1234 as the little-endian displacement of a load. The length is given
        // because the text holds zero bytes, at which a string_view made from the pointer alone
        // would end.
        const std::string_view displacement("\x34\x12\0\0", 4);
        // If the first and the last occurrence coincide, the variable was loaded once and its
        // second use came from the register.
        return code.find(displacement) == code.rfind(displacement) ? 1 : 2;
    };
    EXPECT_EQ(loadsWith(""), 1);
    // LOAD2 reads 0x1234 and 0x1235. This store ends at 0x1233 and the next one begins at 0x1236,
    // so both just miss it and the register stays valid.
    EXPECT_EQ(loadsWith("CONST 0x1230 CONST 1 STORE4"), 1);
    EXPECT_EQ(loadsWith("CONST 0x1236 CONST 1 STORE4"), 1);
    // Covers 0x1231 to 0x1234, so it changes the variable's first byte.
    EXPECT_EQ(loadsWith("CONST 0x1231 CONST 1 STORE4"), 2);
    // The compiler cannot tell where a computed address points, so it must assume that the
    // variable was hit.
    EXPECT_EQ(loadsWith(Computed("0") + "CONST 1 STORE1"), 2);
}

TEST_F(Running, MathematicalCallsAreMadeInlineByKind) {
    // The bit is set here and cleared before the last call, so both choices are tested whatever
    // the processor offers.
    const ScopedValue flags(com_cpuFlags, com_cpuFlags | CPU_SSE41);
    // The engine's answer of -1 tells the two ways apart: any other result was computed inline.
    host.onSyscall = [](const SyscallArgs&) { return FloatResult(-1); };
    const auto call = [&](vmKind_t kind, int number) {
        VM_FreeAll();
        // A negative target makes CALL a system call, and its complement is the number: ~106 is
        // -107.
        const std::string text = "PROC 16 CONST 6.25 ARG 8 CONST " + std::to_string(~number) + " CALL RET END";
        host.files.write(kind == VMK_GAME ? "vm/zxgame.zvm" : "vm/ui.zvm", ImageFile(Assemble(text)));
        return std::bit_cast<float>(
            static_cast<int32_t>(VM_Call(VM_Create(kind, ModuleHost::Dispatch, nullptr, 2), 0)));
    };
    // The same number means different things to different kinds. For 6.25 the root is 2.5,
    // rounding down gives 6 and rounding up 7. 107 goes to the engine for the game but rounds down
    // for the user interface, and 110 is the reverse.
    EXPECT_THAT((std::array{call(VMK_GAME, 106), call(VMK_GAME, 107), call(VMK_GAME, 110), call(VMK_GAME, 111)}),
                testing::ElementsAre(2.5f, -1, 6, 7));
    EXPECT_THAT((std::array{call(VMK_UI, 106), call(VMK_UI, 107), call(VMK_UI, 108), call(VMK_UI, 110)}),
                testing::ElementsAre(2.5f, 6, 7, -1));
    // The rounding instruction came with SSE4.1, so without that bit the call must go to the
    // engine.
    com_cpuFlags &= ~CPU_SSE41;
    EXPECT_EQ(call(VMK_UI, 107), -1);
}

TEST_F(Running, SystemCallsCarryEveryKindOfArgumentAndNest) {
    host.installPrograms();
    for (const Runner runner : ALL_RUNNERS) {
        SCOPED_TRACE(runner);
        vmInstance_t* vm = host.load(runner);
        // Set again for each runner, because it refers to the vm of this round of the loop.
        host.onSyscall = [&](const SyscallArgs& args) {
            const int32_t depth = args.integer(1);
            // The module is entered again from inside its own system call, so the outer call's
            // arguments have to outlast the inner one; they are read after it returns.
            const int64_t inner = depth > 0 ? VM_Call(vm, Program::Relay, depth - 1, -2, 3) : 0;
            EXPECT_EQ(std::tuple(args.number(), args.address(2), args.integer(3), args.real(4), args.text(5),
                                 args.integer(13)),
                      std::tuple(7, -2, 3, 1.5f, "text", 13));
            EXPECT_EQ(args.read<Vec3>(6), (Vec3{1, 2, 3}));
            EXPECT_EQ(args.optionalText(7), std::nullopt);
            args.record<Vec3>(6).x = 10;
            return inner - 100;
        };
        const int32_t programStack = vm->programStack;
        // Depths 2, 1 and 0 make three levels of -90 each: -100 from the handler, and the 10 that
        // it wrote to x in the module's memory.
        EXPECT_EQ(VM_Call(vm, Program::Relay, 2, -2, 3), -270);
        EXPECT_EQ(vm->programStack, programStack);
    }
}

TEST_F(Running, AnErrorInASystemCallComesOutThroughNestedCalls) {
    host.installPrograms();
    for (const Runner runner : ALL_RUNNERS) {
        SCOPED_TRACE(runner);
        vmInstance_t* vm = host.load(runner);
        // Counts the handlers left by unwinding. Three shows that the error passed through each
        // nested frame, those of compiled code included, and did not jump over them.
        int unwound = 0;
        host.onSyscall = [&](const SyscallArgs& args) {
            // Made before the error is raised, so that the innermost handler counts as well.
            const ScopeGuard count([&] { ++unwound; });
            if (args.integer(1) == 0) Com_RaiseError(ERR_DROP, "at depth %i", vm->callDepth);
            return VM_Call(vm, Program::Relay, args.integer(1) - 1);
        };
        const int32_t programStack = vm->programStack;
        EXPECT_EQ(ErrorFrom([&] { VM_Call(vm, Program::Relay, 2); }), DropError("at depth 3"));
        EXPECT_EQ(std::tuple(unwound, vm->callDepth, vm->programStack), std::tuple(3, 0, programStack));
        EXPECT_EQ(VM_Call(vm, Program::Count), 1);
        // Native code calls a null pointer directly, with no check by the virtual machine that
        // would turn it into a drop error.
        if (runner != Runner::Native) {
            EXPECT_EQ(ErrorFrom([&] { VM_Call(vm, Program::NullCall); }).value().kind, ERR_DROP);
        }
    }
}

TEST_F(Running, ACallThroughTheTableRunsOnlyAFunctionOfTheTypeThatItNames) {
    for (const Runner runner : BYTECODE_RUNNERS) {
        const auto [calls, refused] = expectOutcomes(runner, "table_calls", [&](const EntryCall&) {
            return runner == Runner::Interpreted ? "VM program counter out of range in OP_CALL"
                                                 : "program tried to execute code outside VM";
        });
        // Eight functions and eight slots that hold none, each called as six types: a function runs as its own alone.
        EXPECT_EQ(std::pair(calls, refused), std::pair(96, 88)) << runner;
    }
}

TEST_F(Running, WhatClangWouldNotWriteFailsWhereWebAssemblyDoes) {
    for (const Runner runner : BYTECODE_RUNNERS) {
        const auto [calls, refused] = expectOutcomes(runner, "hand_made", [&](const EntryCall& call) {
            // Entry 6 is the call through the table; the other refusals are divisions, with the
            // divisor in the second argument. A divisor of -1 is refused only for the smallest
            // integer, so any other refusal means zero.
            if (call.number == 6) {
                return runner == Runner::Interpreted ? "VM program counter out of range in OP_CALL"
                                                     : "program tried to execute code outside VM";
            }
            return call.arguments[1] == -1 ? "program tried to divide the smallest integer by -1"
                                           : "program tried to divide by zero";
        });
        // Three failing divisions, and nine slots of the twelve tried that hold no function.
        EXPECT_EQ(std::pair(calls, refused), std::pair(39, 12)) << runner;
    }
}

TEST_F(Running, RecursionGoesAsDeepAsTheProgramStackHoldsInEveryRunner) {
    host.installPrograms();
    std::istringstream expected(BuiltFile("recursion.txt"));
    int32_t depth = 0;
    int32_t result = 0;
    ASSERT_TRUE(expected >> depth >> result);
    std::vector<int32_t> deepest;
    for (const Runner runner : ALL_RUNNERS) {
        SCOPED_TRACE(runner);
        vmInstance_t* vm = host.load(runner);
        int64_t reached = 0;
        EXPECT_EQ(ErrorFrom([&] { reached = VM_Call(vm, Program::Recursion, depth); }), std::nullopt);
        EXPECT_EQ(reached, result);
        // Native recursion uses the machine's own stack, and exhausting that raises no error to
        // catch.
        if (runner == Runner::Native) continue;

        const int32_t programStack = vm->programStack;
        // The search makes many calls that fail, so each must give back the program stack it used,
        // or the limit would shrink from one try to the next.
        const auto runs = [&](int32_t calls) { return !ErrorFrom([&] { VM_Call(vm, Program::Recursion, calls); }); };
        int32_t runsTo = depth;
        // Bisects between a depth known to run and one taken to fail: with a depth of 1000 it
        // tries 2500 first, and it ends when the two are neighbours. If four times the depth did
        // run after all, the check of runsTo + 1 below would fail.
        for (int32_t failsAt = 4 * depth; failsAt - runsTo > 1;) {
            const int32_t middle = std::midpoint(runsTo, failsAt);
            (runs(middle) ? runsTo : failsAt) = middle;
        }
        deepest.push_back(runsTo);
        const bool interprets = runner == Runner::Interpreted;
        EXPECT_EQ(ErrorFrom([&] { VM_Call(vm, Program::Recursion, runsTo + 1); }),
                  DropError(interprets ? "VM programStack overflow" : "program tried to overflow program stack"));
        EXPECT_EQ(std::tuple(vm->programStack, vm->callDepth), std::tuple(programStack, 0));
        EXPECT_EQ(VM_Call(vm, Program::Recursion, depth), result);
    }
    // The limit must be the same call for call, so that a program that fits in one bytecode runner
    // fits in the others.
    EXPECT_THAT(deepest, testing::Each(deepest[0]));
}

TEST_F(Running, WideDivisionsFailAsNarrowOnesDo) {
    host.installPrograms();
    const std::string zero = "program tried to divide by zero";
    const std::string overflow = "program tried to divide the smallest integer by -1";
    struct Case {
        int32_t high;
        int32_t divisor;
        std::array<std::string, 4> errors;  // By operation: signed and unsigned quotient, then remainder.
    };
    // An empty text means that the operation succeeds, and {} gives four of them. INT32_MIN as the
    // upper half makes the dividend -2^63, which overflows only when divided as signed by -1.
    const Case cases[] = {
        {0, 0, {zero, zero, zero, zero}},
        {5, 0, {zero, zero, zero, zero}},
        {-5, 0, {zero, zero, zero, zero}},
        {INT32_MIN, -1, {overflow, "", overflow, ""}},
        {INT32_MIN, 1, {}},
        {INT32_MAX, -1, {}},
        {-7, 3, {}},
    };
    for (const Runner runner : BYTECODE_RUNNERS) {
        vmInstance_t* vm = host.load(runner);
        for (const Case& each : cases) {
            const auto [high, divisor, errors] = each;
            for (int32_t operation = 0; operation < 4; ++operation) {
                SCOPED_TRACE(testing::Message()
                             << runner << ": " << high << " << 32, " << divisor << ", " << operation);
                int64_t result = 0;
                const auto error =
                    ErrorFrom([&] { result = VM_Call(vm, Program::WideDivision, operation, each.high, each.divisor); });
                if (!errors[operation].empty()) {
                    EXPECT_EQ(error, DropError(errors[operation]));
                    continue;
                }
                ASSERT_EQ(error, std::nullopt);
                // Multiplying avoids shifting a negative number, and the product fits: INT32_MIN
                // times 2^32 is exactly INT64_MIN.
                const int64_t dividend = int64_t{high} * (int64_t{1} << 32);
                const uint64_t quotient = WideQuotient(operation, dividend, divisor);
                // The program returns 32 bits, so both halves are folded into them and an error in
                // either shows. The shift binds first: 0x8000000000000000 folds to 0x80000000.
                EXPECT_EQ(result, static_cast<int32_t>(quotient ^ quotient >> 32));
            }
        }
    }
}

TEST_F(Running, TheEngineIsEnteredWithAnAlignedStackAndLeavesTheChecksIntact) {
    host.onSyscall = [](const SyscallArgs& args) {
        // With the usual frame, the pointer is saved right below the return address, so it is a
        // multiple of 16 exactly when the caller aligned the stack for the call.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) % 16, 0u);
        return HashArguments(args);
    };
    // Makes system call 0 by a constant and by a computed target, then uses the second answer as
    // an address. Its low half is 0; were the upper half kept, LOAD1 would read far outside the
    // segment.
    const std::string callee = " RET END f: PROC 16 CONST -1 CALL POP" + Computed("-1") + "CALL LOAD1";
    for (const std::string& call : {std::string("CONST f CALL"), Computed("f") + "CALL"}) {
        EXPECT_EQ(evaluate(Runner::Compiled, call + callee), 0);
        // Run after the handler has overwritten the registers open to a callee, so the bounds
        // check must not rely on what they held.
        EXPECT_EQ(ErrorFrom([&] { evaluate(Runner::Compiled, call + callee + " CONST 0x20000 ADD LOAD4"); }),
                  DropError("program tried to read out of data segment"));
    }
}

TEST_F(Running, AModuleKnownToStrayHasItsAddressesWrapped) {
    // The data segment has 0x20000 bytes, so the store to 0x20008 wraps to 8, where the load finds
    // the 5.
    const ImageContents image = Assemble("PROC 8" + Computed("0x20008") + "CONST 5 STORE4 CONST 8 LOAD4 RET END");
    EXPECT_EQ(VM_Call(load(Runner::Interpreted, image), 0), 5);
    EXPECT_EQ(VM_Call(load(Runner::CompiledUnchecked, image), 0), 5);

    ImageContents known = image;
    // The padding follows END and is never run.
    known.code.resize(251521, {OP_UNDEF});
    known.bssLength = 1872720 - 4;
    // Instruction 1 is the CONST after PROC. The larger bss takes a segment of 0x200000 bytes, so
    // the stray address has to grow to wrap to 8 again.
    known.code[1].operand = 0x200008;
    vmInstance_t* vm = load(Runner::Interpreted, known);
    // Set after loading and before VM_Compile, which is given this instance.
    vm->imageCrc = 0x5AAE0ACC;
    const std::vector<uint8_t> file = EncodeImage(known);
    // The header is skipped so that the compiler receives the code alone. This is the checked
    // compiler, which elsewhere refuses such a store; here it has to wrap it.
    vm->compiled = VM_Compile(*vm, Bytes(file).subspan(ZVM_VER1_HEADER_SIZE));
    ASSERT_TRUE(vm->compiled);
    EXPECT_EQ(VM_Call(vm, 0), 5);
}

struct HostileProgram {
    std::string text;
    std::string interpreted;  // The drop error; empty when the program is harmless and ends by itself.
    std::string compiled;
    // Without a value it means the same as compiled; an empty text means that the unchecked
    // program ends by itself.
    std::optional<std::string> unchecked = {};  // When it differs.
};

std::vector<HostileProgram> HostilePrograms() {
    const std::string stack = "program tried to overflow program stack";
    const std::string operands = "program tried to overflow opcode stack";
    const std::string badLocation = "program tried to execute code at bad location inside VM";
    const std::string outside = "program tried to execute code outside VM";
    const std::string read = "program tried to read out of data segment";
    const std::string write = "program tried to write out of data segment";
    const std::string zero = "program tried to divide by zero";
    const std::string overflow = "program tried to divide the smallest integer by -1";
    const std::string breakpoint = "program reached a breakpoint";
    const std::string counter = "VM program counter out of range in ";
    const std::string callsF = "PROC 16 CONST f CALL RET END f: ";
    // In a procedure with a frame of 16 bytes, LOCAL 16 is the first word above it, where the
    // interpreter keeps the return address. The double BCOM hides the address from the verifier.
    const std::string returnTo = "LOCAL 16 BCOM BCOM CONST ";
    // Stray addresses wrap in the interpreter and in unchecked code but are errors in checked
    // code, hence the rows of "", an error and "". A STORE4 at 0x1FFFF starts on the segment's
    // last byte and is let through everywhere, with the sandbox still found intact. Block copies,
    // divisions and computed jumps are checked in unchecked code too.
    return {
        // Addresses that are known when compiling, and that the verifier does not see.
        {"PROC 8 CONST 0x20400 IGNORE LOAD4 RET END", "", read, ""},
        {"PROC 8 CONST -64 IGNORE LOAD4 CVFI RET END", "", read, ""},
        {"PROC 8 CONST 0x20400 CONST 0 LSH CONST 1 STORE4 END", "", write, ""},
        {"PROC 8 CONST -64 IGNORE" + Computed("1") + "STORE1 END", "", write, ""},
        {"PROC 8 LOCAL 1100 IGNORE CONST 1 STORE4 END", "", write, ""},
        {"PROC 8 LOCAL -0x20040 IGNORE CONST 1 STORE4 END", "", write, ""},
        {"PROC 8" + Computed("0x20000") + "CONST 1 STORE1 END", "", write, ""},
        {"PROC 8" + Computed("0") + "CONST 2 LSH CONST 0x7000000 ADD LOAD4 RET END", "", read, ""},
        {"PROC 8" + Computed("0x1FFFF") + "CONST -1 STORE4 LOCAL 263 CONST -1 STORE4 END", "", ""},
        {"PROC 8" + Computed("0x1FFF0") + "CONST 0 BLOCK_COPY 4000 END", write, write},
        {"PROC 8 CONST 0" + Computed("-16") + "BLOCK_COPY 17 END", read, read},

        {"PROC 8 CONST 1 CONST 0 DIVI RET END", zero, zero},
        {"PROC 8 CONST 1" + Computed("0") + "MODU RET END", zero, zero},
        {"PROC 8 CONST 0x80000000 CONST -1 DIVI RET END", overflow, overflow},
        {"PROC 8 CONST 0x80000000" + Computed("-1") + "MODI RET END", overflow, overflow},
        {"PROC 8 BREAK END", "", breakpoint},

        // Recursion that uses up each of the three stacks, and one through the engine.
        {callsF + "PROC 16 CONST f CALL RET END", "VM programStack overflow", stack},
        {callsF + "PROC 65532 CONST f CALL RET END", "VM programStack overflow", stack},
        {callsF + "PROC 0 CONST f CALL RET END", "VM programStack overflow", stack},
        {callsF + "PROC 8 CONST 1 CONST f CALL ADD RET END", "VM opStack overflow", operands},
        {"PROC 8 CONST -2 CALL RET END", stack, stack},

        // Computed calls and jumps.
        {"PROC 8" + Computed("1000") + "CALL RET END", counter + "OP_CALL", outside},
        {"PROC 8" + Computed("in") + "CALL RET in: CONST 1 CONST 2 EQ in END", counter + "OP_CALL", badLocation},
        {"PROC 8" + Computed("-1") + "JUMP END", counter + "OP_JUMP", badLocation},
        {"PROC 8" + Computed("in") + "JUMP CONST 1 in: RET END", "Interpreter error: opStack = 1", badLocation},
        {"PROC 8 CONST 1 again: CONST 1" + Computed("again") + "JUMP ADD RET END", "VM opStack overflow", badLocation},
        {"PROC 16" + Computed("in") + "JUMP PUSH in: ARG 8" + Computed("in") + "JUMP END",
         "Interpreter error: opStack = 0", badLocation},
        {"PROC 8" + Computed("in") + "JUMP END PROC 60000 in: CONST 1 RET END", "VM programStack overflow",
         badLocation},
        {"PROC 8" + Computed("in") + "JUMP END in: UNDEF", counter + "OP_UNDEF", badLocation},
        {"PROC 8 CONST 0" + Computed("in") +
             "JUMP RET END PROC 60000 in: LOCAL 60200 LOAD4 ARG 252 CONST -1 IGNORE JUMP END",
         counter + "OP_JUMP", badLocation},

        // Forged return addresses, which compiled code does not keep in the module's memory.
        {callsF + "PROC 16 " + returnTo + "1000 STORE4 END", counter + "OP_LEAVE", ""},
        {callsF + "PROC 16 " + returnTo + "g STORE4 END PROC 4000 g: CONST 1 RET END", "VM programStack overflow", ""},
        {"PROC 16 CONST 1 CONST f CALL ADD RET END f: PROC 16 " + returnTo + "-1 STORE4 END",
         "Interpreter error: opStack = 3", ""},
        {"PROC 16 LOCAL 0 ARG 8 CONST -1 CALL RET END", counter + "OP_CALL", ""},
    };
}

TEST_F(Running, HostileProgramsStayInTheSandbox) {
    host.onSyscall = [](const SyscallArgs& args) -> int64_t {
        // Call 1 enters the module again, which makes the recursion through the engine.
        if (args.number() == 1) return VM_Call(&VM_Slot(VMK_GAME), 0);
        // Writes a number far beyond the code to the address passed. The last program passes LOCAL
        // 0, so this replaces the interpreter's own return address, while compiled code carries
        // on.
        return args.write(1, 1 << 20), 0;
    };
    for (const HostileProgram& program : HostilePrograms()) {
        // The order must match BYTECODE_RUNNERS, as one index serves both.
        const std::array errors{program.interpreted, program.compiled, program.unchecked.value_or(program.compiled)};
        for (std::size_t i = 0; i < errors.size(); ++i) {
            SCOPED_TRACE(testing::Message() << BYTECODE_RUNNERS[i] << ": " << program.text);
            // Loading throws if the verifier refuses the program, so each of these has to pass it
            // and be stopped only when run.
            vmInstance_t* vm = load(BYTECODE_RUNNERS[i], program.text);
            // A call without an error counts as an empty drop error, so that harmless programs fit
            // the same comparison.
            EXPECT_EQ(ErrorFrom([&] { VM_Call(vm, 0); }).value_or(DropError("")), DropError(errors[i]));
            EXPECT_TRUE(host.isSandboxIntact());
        }
    }
}

}  // namespace
