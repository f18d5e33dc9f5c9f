// The module manager, the image loader, and the view of a module's memory.
#include "base/checksum.h"
#include "core/cvar.h"
#include "core/hunk.h"
#include "filesystem/whole_file.h"
#include "platform/library.h"
#include "vm/fixtures/programs/programs.h"
#include "vm/module_test.h"
#include "vm/native.h"

using testing::HasSubstr;
using testing::Not;

namespace {

// Five instructions: ENTER, CONST, LEAVE, PUSH and LEAVE. PUSH takes 1 byte and the others 5 each,
// hence 21.
constexpr std::string_view ANSWER = "PROC 8 CONST 42 RET END";
const RaisedError OUT_OF_BOUNDS = DropError("program tried to bypass data segment bounds");

/// `ANSWER` has 21 bytes of code and 4 of data.
std::string AnswerWith(std::initializer_list<std::pair<int32_t zvmFileHeader_t::*, int32_t>> changes,
                       bool version2 = false) {
    // The file starts out valid and keeps its length and contents. Only the named header fields
    // change, so each case contradicts the rest of the file in a chosen way.
    ImageContents image = Assemble(ANSWER);
    // Two targets make it a version 2 image, whose header is 36 bytes long instead of 32 and whose
    // jump table takes 8 bytes.
    if (version2) image.jumpTargets = {1, 1};
    std::vector<uint8_t> file = EncodeImage(image);
    auto header = ByteReader(file).read<zvmFileHeader_t>();
    for (const auto& [field, value] : changes) header.*field = value;
    ByteWriter(MutableBytes(file)).write(header);
    return std::string(AsText(file));
}

// `excessLength` makes the header claim more or fewer bytes of targets than follow it.
std::string JumpFile(uint32_t crc, std::vector<int32_t> targets, int32_t excessLength = 0) {
    const jtsFileHeader_t header{crc, static_cast<int32_t>(targets.size() * 4) + excessLength};
    return std::string(AsText(BytesOf(header))) + std::string(AsText(BytesOfArray(std::span(targets))));
}

using Loading = ModuleTest;

TEST_F(Loading, RefusesBadHeaders) {
    using H = zvmFileHeader_t;
    // Several cases have sums that look right although the parts are wrong. Code at -100 with
    // length 153 ends at 53, just as 32 + 21 does; -4 and 8 add up to the real 4 bytes of data;
    // 4000 and -3992 add up to the real 8 bytes of jump table. Each field therefore needs a check
    // of its own. As an instruction takes at least one byte, 21 bytes cannot hold 22 of them.
    const std::pair<std::string, std::string> cases[] = {
        {AnswerWith({}).substr(0, 31), "truncated image header (31 bytes long)"},
        {AnswerWith({}, true).substr(0, 35), "truncated image header (35 bytes long)"},
        {AnswerWith({}).substr(0, 32), "bad code segment offset 32"},
        {AnswerWith({{&H::magic, 0xBAD}}), "bad file magic 00000bad"},
        {AnswerWith({{&H::codeOfs, -100}, {&H::codeLen, 153}}), "bad code segment offset -100"},
        {AnswerWith({{&H::codeLen, INT32_MAX}}), "bad code segment length 2147483647"},
        {AnswerWith({{&H::codeLen, 0}}), "bad code segment length 0"},
        {AnswerWith({{&H::numInstructions, 0}}), "bad code segment length 21 for 0 instructions"},
        {AnswerWith({{&H::numInstructions, -1}}), "bad code segment length 21 for -1 instructions"},
        {AnswerWith({{&H::numInstructions, 22}}), "bad code segment length 21 for 22 instructions"},
        {AnswerWith({{&H::numInstructions, 0x15555556}}), "bad code segment length 21 for 357913942 instructions"},
        {AnswerWith({{&H::dataOfs, 49}}), "bad data segment offset 49"},
        {AnswerWith({{&H::dataLen, 5}}), "bad data segment length 5"},
        {AnswerWith({{&H::dataLen, -4}, {&H::litLen, 8}}), "bad data segment length -4"},
        {AnswerWith({{&H::litLen, 1}}), "bad lit segment length 1"},
        {AnswerWith({{&H::litLen, 4000}, {&H::jumpTargetsLen, -3992}}, true), "bad lit/jtrg segment length"},
        {AnswerWith({{&H::litLen, -4000}, {&H::jumpTargetsLen, 4008}}, true), "bad lit/jtrg segment length"},
        {AnswerWith({{&H::bssLen, -8}}), "VM_LoadZVM: data segment is too large"},
        {AnswerWith({{&H::bssLen, 1 << 30}}), "VM_LoadZVM: data segment is too large"},
    };
    for (const auto& [file, message] : cases) {
        EXPECT_FALSE(host.load(Runner::Compiled, file)) << message;
        EXPECT_THAT(TakeOutput(), HasSubstr("^1" + message + "\n"));
        // A refusal must also give back the slot and the file's buffer, or later loads would
        // suffer from it.
        EXPECT_FALSE(VM_Slot(VMK_GAME).inUse());
        EXPECT_EQ(FS_OutstandingLoads(), 0);
    }
}

TEST_F(Loading, LeavesTheSlotFreeWhateverFails) {
    // With neither a library nor an image present, the search for a library falls back to the
    // image and then fails.
    EXPECT_FALSE(host.load(Runner::Native));
    EXPECT_THAT(TakeOutput(), testing::EndsWith("' failed\nFailed to load dll, looking for zvm.\n"
                                                "Loading vm file vm/zxgame.zvm...\nFailed.\n"));

    // POP, instruction 1, finds the operand stack empty. The interpreter is tried after the
    // compiler and refuses the code too, so the message appears twice.
    EXPECT_FALSE(host.load(Runner::Compiled, Assemble("PROC 8 POP END")));
    EXPECT_THAT(TakeOutput(), HasSubstr("VM_CompileX86 error: opStack underflow at 1\n"
                                        "VM_PrepareInterpreter2 error: opStack underflow at 1\n"));

    const auto tooLargeForTheHunk = [&] {
        // 256 MiB of bss make the load raise an error instead of returning null, so the cleanup
        // has to work on that path too.
        host.load(Runner::Compiled, AnswerWith({{&zvmFileHeader_t::bssLen, 1 << 28}}));
    };
    EXPECT_EQ(ErrorFrom(tooLargeForTheHunk).value().kind, ERR_DROP);
    EXPECT_FALSE(VM_Slot(VMK_GAME).inUse());

    // Here the error comes from the middle of compiling: POP discards a constant that nothing has
    // used.
    EXPECT_EQ(ErrorFrom([&] { load(Runner::Compiled, "PROC 8 CONST 1 POP END"); }),
              DropError("dec_opstack_discard: opstack[1]: item type 1 is not consumed"));
    EXPECT_FALSE(VM_Slot(VMK_GAME).inUse());
    EXPECT_EQ(FS_OutstandingLoads(), 0);
    // The same slot must still take a good image after these failures.
    EXPECT_EQ(VM_Call(load(Runner::Compiled, ANSWER), 0), 42);
}

TEST_F(Loading, SizesTheSegmentAndReportsIt) {
    vmInstance_t* vm = load(Runner::Interpreted, ANSWER);
    // Data and bss come to 4 + (0x10000 - 4) = 0x10000 bytes, and the segment's length is 0x8000
    // more. The allocation rounds 0x18000 up to the power of two 0x20000 and adds 1024 bytes.
    EXPECT_EQ(vm->dataLength, 0x18000);
    EXPECT_EQ(vm->dataAlloc, 0x20000 + 1024);
    EXPECT_EQ(vm->stackBottom, 0x8000);
    EXPECT_EQ(vm->hiddenCvarFlags, CVAR_HIDDEN_FROM_MODULES);
    // Asking for a kind that is already loaded returns the existing module. It stays interpreted,
    // as vminfo shows, although compiling is requested here.
    EXPECT_EQ(VM_Create(VMK_GAME, ModuleHost::Dispatch, nullptr, VMLOAD_COMPILE), vm);
    // The table has 4 bytes for each of the five instructions, and 131072 is the rounded 0x20000.
    EXPECT_EQ(RunConsole("vminfo"),
              "Registered virtual machines:\nzxgame : interpreted\n"
              "    code length :      21\n    table length:      20\n    data length :  131072\n");

    // The first bss gives 4 + 0x18000 - 4 + 0x8000 = 0x20000, exactly a power of two, so the mask
    // is one less. One more byte doubles the segment.
    for (const auto& [bss, mask] : {std::pair{0x18000 - 4, 0x1FFFFu}, {0x18000 - 3, 0x3FFFFu}}) {
        EXPECT_EQ(host.load(Runner::Compiled, AnswerWith({{&zvmFileHeader_t::bssLen, bss}}))->dataMask, mask);
    }
    // The table ends the file, so cutting two bytes matches the claimed length of 6. That holds
    // one whole target of 4 bytes, and the remainder is ignored.
    const std::string oddTable = AnswerWith({{&zvmFileHeader_t::jumpTargetsLen, 6}}, true);
    EXPECT_EQ(host.load(Runner::Compiled, oddTable.substr(0, oddTable.size() - 2))->jumpTargetCount, 1);
}

TEST_F(Loading, RefusesBadRequests) {
    // A missing dispatcher or module is fatal, while an index out of range raises an error that
    // the engine survives.
    EXPECT_EQ(ErrorFrom([] { VM_Create(VMK_UI, nullptr, nullptr, 2); }), FatalError("VM_Create: bad parms"));
    EXPECT_EQ(ErrorFrom([] { VM_Create(vmKind_t{3}, ModuleHost::Dispatch, nullptr, 2); }),
              DropError("VM_Create: bad vm index 3"));
    EXPECT_EQ(ErrorFrom([] { VM_Call(nullptr, 0); }), FatalError("VM_Call with NULL vm"));
}

TEST_F(Loading, TakesJumpTargetsOnlyFromTheImagesOwnFile) {
    const std::string image = ImageFile(Assemble(ANSWER));
    const uint32_t crc = Com_Crc32(AsBytes(image));
    // In turn: the checksum of another image, a length of 8 with 4 bytes present, a length of -4,
    // and a file too short for its header.
    for (const std::string& bad :
         {JumpFile(crc + 1, {1}), JumpFile(crc, {1}, 4), JumpFile(crc, {1}, -8), std::string("short")}) {
        host.files.write("vm/zxgame.jts", bad);
        EXPECT_EQ(host.load(Runner::Compiled, image)->jumpTargets, nullptr);
    }

    host.files.write("vm/zxgame.jts", JumpFile(crc, {1, 3}));
    vmInstance_t* vm = host.load(Runner::Compiled);
    EXPECT_THAT(std::vector(vm->jumpTargets, vm->jumpTargets + vm->jumpTargetCount), testing::ElementsAre(1, 3));
    // A restart reads the targets again. Duplicates are kept, so the count is 3.
    host.files.write("vm/zxgame.jts", JumpFile(crc, {1, 1, 3}));
    EXPECT_EQ(VM_Restart(vm)->jumpTargetCount, 3);
    EXPECT_THAT(TakeOutput(), HasSubstr("^3Reload jts file\nLoading 3 external jump table targets\n"));

    // The image now lies in an archive and the targets in a loose file, so they are not used even
    // though the checksum matches.
    host.files.writeArchive("a.pk3", {{"vm/cgame.zvm", image}});
    host.files.write("vm/cgame.jts", JumpFile(crc, {1}));
    EXPECT_EQ(VM_Create(VMK_CGAME, ModuleHost::Dispatch, nullptr, VMLOAD_COMPILE)->jumpTargets, nullptr);
}

TEST_F(Loading, RestartGivesEveryKindOfModuleItsFirstData) {
    host.installPrograms();
    for (const Runner runner : {Runner::Native, Runner::Interpreted, Runner::Compiled}) {
        SCOPED_TRACE(runner);
        vmInstance_t* vm = host.load(runner);
        // The program counts its calls in its own data: the second call returns 2, and 1 after a
        // restart shows that the data is back in its first state.
        VM_Call(vm, Program::Count);
        EXPECT_EQ(VM_Call(vm, Program::Count), 2);
        // Taken after loading, so the comparison below shows that a restart uses up no further
        // hunk memory.
        const int freeSpace = Hunk_FreeSpace();
        vm = VM_Restart(vm);
        EXPECT_EQ(vm->isNative(), runner == Runner::Native);
        EXPECT_EQ(VM_Call(vm, Program::Count), 1);
        EXPECT_EQ(Hunk_FreeSpace(), freeSpace);
    }
}

TEST_F(Loading, RestartRefusesAnImageOfOtherSizes) {
    // A restart loads into the memory of the first load, so sizes must match. The first case
    // enlarges the bss; the second brings two jump targets where `ANSWER` has none.
    const std::pair<std::string, std::string> cases[] = {
        {AnswerWith({{&zvmFileHeader_t::bssLen, 1 << 20}}),
         "Data region size of vm/zxgame.zvm not matching afterVM_Restart()"},
        {AnswerWith({}, true), "Jump table size of vm/zxgame.zvm not matching after VM_Restart()"},
    };
    for (const auto& [file, warning] : cases) {
        vmInstance_t* vm = load(Runner::Compiled, ANSWER);
        host.files.write("vm/zxgame.zvm", file);
        EXPECT_FALSE(VM_Restart(vm));
        EXPECT_THAT(TakeOutput(), HasSubstr("^3Warning: " + warning + "\n^1VM_Restart() failed\n"));
        // A failed restart frees the module, so the next case can load into the slot.
        EXPECT_FALSE(vm->inUse());
    }
}

TEST_F(Loading, PrefersALibraryOnlyWhenItIsAllowedAndComplete) {
    host.installPrograms();
    EXPECT_EQ(host.load(Runner::Native)->hiddenCvarFlags, 0u);
    EXPECT_EQ(RunConsole("vminfo"), "Registered virtual machines:\nzxgame : native\n");

    Cvar_ForceSet("fs_restrict", "1");
    EXPECT_TRUE(host.load(Runner::Native)->compiled);
    // Under `fs_restrict` a library is not even looked for, so the output does not mention one.
    EXPECT_THAT(TakeOutput(), Not(HasSubstr("dll")));

    Cvar_ForceSet("fs_restrict", "0");
    const std::string extension(LIBRARY_EXTENSION);
    // This library opens but lacks the entry point. It has to be closed again, with no handle or
    // entry left behind, before the image is used.
    host.files.write("zxgamex86_64" + extension, BuiltFile("vm_no_entry" + extension));
    const vmInstance_t* vm = host.load(Runner::Native);
    EXPECT_TRUE(vm->compiled && !vm->libHandle && !vm->nativeEntry);
    EXPECT_THAT(TakeOutput(), HasSubstr("' ok\nFailed to load dll, looking for zvm.\n"));
}

TEST_F(Loading, ARunningModuleIsFreedOnlyByForceAndNeverReturnedTo) {
    host.installPrograms();
    for (const Runner runner : {Runner::Native, Runner::Interpreted, Runner::Compiled}) {
        SCOPED_TRACE(runner);
        vmInstance_t* vm = host.load(runner);
        // The program calls back into the engine, so this tries to free the module while its own
        // code is on the call stack. The refusal leaves it loaded, and the second call below uses
        // it again.
        host.onSyscall = [](const SyscallArgs&) { return VM_FreeAll(), 0; };
        EXPECT_EQ(ErrorFrom([&] { VM_Call(vm, Program::Relay); }), FatalError("VM_Free(zxgame) on running vm"));
        host.onSyscall = [](const SyscallArgs&) {
            VM_ForceFreeBegin();
            VM_FreeAll();
            VM_ForceFreeEnd();
            return 0;
        };
        // The forced unload succeeds during the system call, but returning from it would resume
        // code that is gone. The dispatcher raises an error at that point instead.
        EXPECT_EQ(ErrorFrom([&] { VM_Call(vm, Program::Relay); }),
                  DropError("VM_Dispatch: the module was unloaded while it was running"));
        EXPECT_THAT(TakeOutput(), HasSubstr("forcefully unloading zxgame vm\n"));
        // Depth and stack must be reset although the calls never returned normally, or the next
        // module in the slot would inherit them.
        EXPECT_TRUE(!vm->inUse() && vm->callDepth == 0 && vm->programStack == 0);
    }
}

TEST_F(Loading, ReadsSymbolsForDevelopersAndProfilesThem) {
    EXPECT_EQ(RunConsole("vmprofile; vmprofile x; vmprofile UI"),
              "usage: vmprofile <game|cgame|ui>\n unknown VM name 'x'\n UI is not running.\n");
    // Each line holds a segment, a value and a name. The line for segment 1 is skipped and the
    // last one lacks a name, which leaves two symbols.
    host.files.write("vm/zxgame.map", "0 0 first\n1 4 data\n0 0x1F second\n0 5");
    load(Runner::Compiled, ANSWER);
    EXPECT_EQ(RunConsole("vmprofile game"), "");

    // Has to be set before loading, which is when the symbols are read. The load above ran without
    // it and left vmprofile with nothing to print.
    Cvar_ForceSet("developer", "1");
    const vmInstance_t* vm = load(Runner::Compiled, ANSWER);
    EXPECT_THAT(TakeOutput(),
                HasSubstr("WARNING: incomplete line at end of file\n2 symbols parsed from vm/zxgame.map\n"));
    // Value 0 is an instruction index and is translated to that instruction's address. 0x1F lies
    // beyond the five instructions and stays as it is.
    EXPECT_EQ(vm->symbols->value, static_cast<int32_t>(vm->instructionAddrs[0]));
    EXPECT_EQ(vm->symbols->next->value, 0x1F);

    vm->symbols->profileCount = 2;
    vm->symbols->next->profileCount = 1;
    // Sorted by rising count, with percentages cut off: 1 of 3 is 33 and 2 of 3 is 66. Printing
    // resets the counts, so the next call has a total of 0 and must not divide by it.
    EXPECT_EQ(RunConsole("vmprofile game"), "33%         1 second\n66%         2 first\n            3 total\n");
    EXPECT_EQ(RunConsole("vmprofile game"), " 0%         0 first\n 0%         0 second\n            0 total\n");
}

TEST_F(Loading, TheViewOfMemoryStaysInsideTheSegment) {
    const vmInstance_t& vm = *load(Runner::Interpreted, ANSWER);
    const ModuleMemory memory(vm);
    const int64_t mask = vm.dataMask;
    // Fills the last four bytes of the segment, so a text that starts there has no terminator
    // before the end.
    std::fill_n(vm.dataBase + mask - 3, 4, 'x');

    // From 0, a length of `mask` is the longest that passes; `mask + 1` is refused below.
    EXPECT_EQ(ErrorFrom([&] { VM_ValidateRange(vm, 0, mask); }), std::nullopt);
    EXPECT_EQ(memory.array<int32_t>(mask - 11, 2).size(), 2u);
    EXPECT_EQ(memory.text(mask - 3, 4), "xxxx");
    // Translation wraps addresses: (mask + 9) & mask is 8. A checked range at the same address is
    // refused below.
    EXPECT_EQ(memory.translate(mask + 9), vm.dataBase + 8);
    // Null is accepted when no bytes are wanted.
    EXPECT_TRUE(memory.bytes(0, 0).empty());

    // Most of these start at 8, which is neither null nor misaligned, or near the end, so that the
    // bounds are what fails. The count 0x40000001 times 4 would wrap to 4 in 32 bits, and
    // INT64_MAX vectors would overflow even 64 bits.
    const std::function<void()> outOfBounds[] = {
        [&] { VM_ValidateRange(vm, 0, mask + 1); },
        [&] { VM_ValidateRangePair(vm, 8, -8, 16); },
        [&] { memory.bytes(8, -1); },
        [&] { memory.bytes(mask + 9, 1); },
        [&] { memory.array<int32_t>(8, 0x40000001); },
        [&] { memory.array<Vec3>(8, INT64_MAX); },
        [&] { memory.read<Vec3>(mask - 8); },
        [&] { memory.write(-4, Vec3{}); },
        [&] { memory.text(mask - 3); },
        [&] { memory.text(mask - 3, 5); },
        [&] {
            // From `mask - 100` the segment has 101 bytes left, fewer than the 256 asked for.
            SyscallArgs(vm, {0, mask - 100}).editableText(1, 256);
        },
        [&] {
            // The letters and their terminator take 4 bytes and would end at `mask + 1`, the same
            // end that VM_ValidateRange refuses.
            SyscallArgs(vm, {0, mask - 3}).writeText(1, "abc");
        },
    };
    // The pointer difference prints the index of the case that failed.
    for (const auto& access : outOfBounds) EXPECT_EQ(ErrorFrom(access), OUT_OF_BOUNDS) << &access - outOfBounds;

    const RaisedError null = DropError("program passed a null pointer to a system call");
    EXPECT_EQ(ErrorFrom([&] { memory.text(0); }), null);
    EXPECT_EQ(ErrorFrom([&] { memory.bytes(0, 1); }), null);
    EXPECT_EQ(ErrorFrom([&] { memory.record<int32_t>(0); }), null);
    // 6 is inside the segment but not a multiple of 4, so it gets a message of its own.
    EXPECT_EQ(ErrorFrom([&] { memory.record<int32_t>(6); }),
              DropError("program passed a misaligned pointer to a system call"));
}

}  // namespace
