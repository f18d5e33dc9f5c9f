// Decoding, verifying, rewriting and patching, on arrays of instructions.
#include "support/bytecode_assembler.h"
#include "support/core_test.h"
#include "vm/bytecode/patches.h"
#include "vm/bytecode/prepare.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

using Code = std::vector<vmInstruction_t>;

// Encodes a whole image, then cuts off the header in front and the data behind, which leaves just
// the bytes that VM_LoadInstructions reads.
std::vector<uint8_t> CodeSegment(const ImageContents& image) {
    const std::vector<uint8_t> file = EncodeImage(image);
    return {file.begin() + ZVM_VER1_HEADER_SIZE, file.end() - std::ssize(image.data)};
}

// The loader fills exactly as many slots as the array has, so the array is sized beforehand by the
// assembler's own instruction count.
Code Decoded(std::string_view text) {
    const ImageContents image = Assemble(text);
    Code code(image.code.size());
    EXPECT_FALSE(VM_LoadInstructions(CodeSegment(image), code));
    return code;
}

std::string Verdict(const CodeError& error) { return std::string(error ? error->view() : "passes"); }

// Returns the code as the verifier leaves it, flagged and with wasteful patterns already
// rewritten, because the check works on the array in place. The 1000 is the data length that
// constant addresses are held against.
Code Checked(std::string_view text, JumpTable table = {}) {
    Code code = Decoded(text);
    EXPECT_EQ(Verdict(VM_CheckInstructions(code, table, 1000)), "passes") << text;
    return code;
}

/// In the assembler's notation, with a skip count after each `OP_IGNORE` that has one.
std::string Listing(std::span<const vmInstruction_t> code) {
    std::string text;
    for (const vmInstruction_t& instruction : code) {
        const vmOpInfo_t& info = VM_OP_INFO[instruction.op];
        // Drops the OP_ prefix, so that a listing can be compared with text written for the
        // assembler.
        text += (text.empty() ? "" : " ") + std::string(info.name.substr(3));
        if (info.operandSize != 0 || (instruction.op == OP_IGNORE && instruction.value != 0)) {
            text += " " + std::to_string(instruction.value);
        }
    }
    return text;
}

std::vector<int> Flagged(const Code& code, uint8_t flag) {
    std::vector<int> indices;
    for (int i = 0; i < std::ssize(code); ++i) {
        if (code[i].has(flag)) indices.push_back(i);
    }
    return indices;
}

std::string Repeated(std::string_view text, int count) {
    std::string all;
    while (count-- > 0) all += text;
    return all;
}

using Verifier = CoreTest;

TEST_F(Verifier, DecodesOnlyWholeKnownInstructions) {
    // Two slots have to be filled each time. A lone ARG 8 is well formed, yet it fails because the
    // bytes run out before the second slot; CONST fails because its operand takes four bytes and
    // three are left.
    Code code(2);
    EXPECT_EQ(Verdict(VM_LoadInstructions(std::array<uint8_t, 2>{OP_PUSH, 60}, code)), "bad opcode 3C at offset 1");
    EXPECT_EQ(Verdict(VM_LoadInstructions(std::array<uint8_t, 5>{OP_PUSH, OP_CONST, 1, 2, 3}, code)),
              "code_pos > code_end");
    EXPECT_EQ(Verdict(VM_LoadInstructions(std::array<uint8_t, 2>{OP_ARG, 8}, code)), "code_pos > code_end");
    EXPECT_EQ(Verdict(VM_LoadInstructions(std::array<uint8_t, 3>{OP_PUSH, OP_ARG, 0xF0}, code)), "passes");
    // A one-byte operand is read as unsigned: 0xF0 gives 240, not -16.
    EXPECT_EQ(code[1].value, 0xF0);
}

TEST_F(Verifier, GivesTheFirstFault) {
    // Indices count decoded instructions: PROC is one, RET is one LEAVE, and END is two, PUSH and
    // LEAVE, so the second END of "PROC 8 END END" returns at 4. Many cases sit in pairs on either
    // side of a limit. An access must end within the 1000 bytes of data: LOAD4 at 996 ends at 1000
    // and passes, at 997 it does not. Local addresses may reach 256 bytes past the frame, so a
    // frame of 16 admits 271 and refuses 272. The operand stack holds 29 pushes but not 30.
    const std::pair<std::string, std::string> cases[] = {
        {"PROC 0 END", "passes"},
        {"PROC 8 END UNDEF", "passes"},
        {"PROC 8 POP END", "opStack underflow at 1"},
        {"PROC 8" + Repeated(" PUSH", 29) + Repeated(" POP", 29) + " END", "passes"},
        {"PROC 8" + Repeated(" PUSH", 30), "opStack overflow at 30"},
        {"PROC 8 END IGNORE", "missing return instruction at the end of the image"},

        {"CONST 1 LEAVE 0", "missing proc frame for OP_CONST 1 at 0"},
        {"PROC 8 PROC 8 END", "missing proc end before 1"},
        {"PROC 0 END IGNORE PROC 8 END", "missing proc end before 4"},
        {"PROC 65536 END", "bad entry programStack 65536 at 0"},
        {"PROC -8 END", "bad entry programStack -8 at 0"},
        {"PROC 6 END", "bad entry programStack 6 at 0"},
        {"PROC 8 CONST 1 RET", "missing end proc for 0"},
        {"PROC 8 PUSH LEAVE 12", "bad programStack 12 at 2"},
        {"PROC 8 PUSH END", "bad opStack 8 at 3"},
        {"PROC 8 END END", "unexpected proc end at 4"},

        {"PROC 8 PUSH PUSH EQ 0 END", "jump target 0 at 2 is out of range (1,4)"},
        {"PROC 8 CONST 4 JUMP END", "jump target 4 at 1 is out of range (1,3)"},
        {"PROC 8 PUSH PUSH LTF 2 END", "jump target 2 has bad opStack 4"},
        {"PROC 8 CONST 2 JUMP END", "jump target 2 has bad opStack 4"},
        {"PROC 8 CONST 1 JUMP END", "self loop at 1"},
        {"PROC 8 END CONST in JUMP CONST 0 RET PROC 8 in: IGNORE END", "jump target 8 at 3 is out of range (3,6)"},

        {"PROC 8 CALL END", "bad call opStack at 1"},
        {"PROC 8 CONST 6 CALL RET END", "call target 6 is out of range"},
        {"PROC 8 CONST 1 CALL RET END", "call target 1 has bad opcode OP_CONST"},
        {"PROC 8 CONST 0 CALL RET END", "explicit vmMain call inside VM at 2"},

        {"PROC 16 PUSH ARG 12 END", "passes"},
        {"PROC 16 PUSH ARG 16 END", "bad argument address 16 at 2"},
        {"PROC 16 PUSH ARG 4 END", "bad argument address 4 at 2"},
        {"PROC 16 PUSH ARG 9 END", "bad argument address 9 at 2"},
        {"PROC 16 END PUSH ARG 8", "missing proc frame for OP_ARG 8 at 4"},
        {"PROC 16 END LOCAL 8", "missing proc frame for OP_LOCAL 8 at 3"},
        {"PROC 16 LOCAL 271 LOAD4 RET END", "passes"},
        {"PROC 16 LOCAL 272 LOAD1 RET END", "bad OP_LOCAL address 272 at 1"},
        {"PROC 16 LOCAL 4 LOAD4 RET END", "bad OP_LOCAL address 4 at 1"},

        {"PROC 8 CONST 996 LOAD4 RET END", "passes"},
        {"PROC 8 CONST 997 LOAD4 RET END", "bad OP_LOAD4 address 997 at 1"},
        {"PROC 8 CONST 999 LOAD2 RET END", "bad OP_LOAD2 address 999 at 1"},
        {"PROC 8 CONST -1 LOAD1 RET END", "bad OP_LOAD1 address -1 at 1"},
        {"PROC 8 CONST 999 PUSH STORE4 END", "passes"},
        {"PROC 8 CONST 1000 PUSH PUSH ADD STORE1 END", "bad OP_STORE1 address 1000 at 1"},
        {"PROC 8 LOCAL 264 PUSH STORE2 END", "bad OP_STORE2 address 264 at 1"},

        {"PROC 8 PUSH PUSH BLOCK_COPY 1000 END", "bad count 1000 for block copy at 2"},
        {"PROC 8 PUSH PUSH BLOCK_COPY -4 END", "bad count -4 for block copy at 2"},
        {"PROC 8 PUSH CONST -1 BLOCK_COPY 4 END", "bad src for block copy at 1"},
        {"PROC 8 LOCAL 0 PUSH BLOCK_COPY 4 END", "bad dst for block copy at 1"},
    };
    for (const auto& [text, verdict] : cases) {
        // Decoded afresh for each case, since the check may alter the array it is given.
        Code code = Decoded(text);
        EXPECT_EQ(Verdict(VM_CheckInstructions(code, {}, 1000)), verdict) << text;
    }
}

TEST_F(Verifier, AnnotatesWhatTheCompilerNeeds) {
    const Code code =
        Checked("PROC 16 LOCAL 8 LOCAL 8 LOAD4 LOCAL 12 LOAD4 ADDF STORE4 CONST 8 LOCAL 8 BLOCK_COPY 4 END");
    // The entry instruction receives the procedure's deepest operand stack in bytes. Here the
    // address to store to, the first loaded value and the address of the second are held at once,
    // three entries of 4 bytes.
    EXPECT_EQ(code[0].opStack, 12);
    // The loads at 3 and 5 are flagged along with ADDF at 6, because their values feed a float
    // operation.
    EXPECT_THAT(Flagged(code, VMI_FLOAT), ElementsAre(3, 5, 6));
    EXPECT_THAT(Flagged(code, VMI_SAFE_ACCESS), ElementsAre(7, 8, 9, 10));
    EXPECT_THAT(Flagged(code, VMI_PROC_END), ElementsAre(12));
}

TEST_F(Verifier, InfersJumpTargetsWithoutASoundTable) {
    // The jump at 2 takes its target from the stack, so the code alone does not tell where it
    // lands. The second procedure, from 7 on, has no such jump.
    constexpr std::string_view TEXT = "PROC 8 PUSH JUMP CONST 1 RET END  PROC 8 CONST 2 RET END";
    const auto targetsWith = [&](std::vector<int32_t> table) { return Flagged(Checked(TEXT, table), VMI_JUMP_TARGET); };
    // Without a usable table, each instruction of the first procedure that starts with an empty
    // operand stack counts as a target: 0, 1, 3 and 5, but not 2, 4 or 6, which find a value
    // there. Of the second procedure only the entry at 7 is flagged.
    const std::vector<int> inferred{0, 1, 3, 5, 7};

    EXPECT_EQ(Flagged(Checked(TEXT), VMI_JUMP_TARGET), inferred);
    // An empty table is not the same as none: it is taken at its word, and only the two procedure
    // entries stay flagged.
    EXPECT_THAT(targetsWith({}), ElementsAre(0, 7));
    EXPECT_THAT(targetsWith({3}), ElementsAre(0, 3, 7));
    // One bad entry discards the whole table, including its good ones, and inference takes over.
    // Entry 1 is at fault both times: 12 is past the last instruction, and 2 is reached with a
    // value on the stack.
    EXPECT_EQ(targetsWith({3, 12}), inferred);
    EXPECT_EQ(targetsWith({8, 2}), inferred);
    EXPECT_EQ(TakeOutput(),
              "^3jump target 1 set on instruction 12 that is out of range [0..11]"
              "^3jump target 1 set on instruction 2 (OP_JUMP) with bad opStack 4\n");
}

TEST_F(Verifier, RewritesWastefulPatternsOnlyWhereThatIsSafe) {
    // Stores a call's result in local 8, then copies it to local 12. When nothing else reads local
    // 8, the call can store to 12 directly and the copy disappears.
    const std::string copy = " LOCAL 8 CONST -1 CALL STORE4 LOCAL 12 LOCAL 8 LOAD4 STORE4 ";
    const std::string read = " LOCAL 8 LOAD4 ARG 8 ";
    // Removed instructions become OP_IGNORE rather than being closed up, so the indices that jumps
    // and calls refer to stay valid. The first of a run holds the number of those that follow it.
    const std::pair<std::string, std::string> rewritten[] = {
        {"LOCAL 8 LOCAL 8 LOAD4 STORE4", "IGNORE 3 IGNORE IGNORE IGNORE"},
        {copy, "LOCAL 12 CONST -1 CALL STORE4 IGNORE 3 IGNORE IGNORE IGNORE"},
        {"PUSH PUSH LTU 6 CONST 7 JUMP BREAK", "PUSH PUSH GEU 7 IGNORE 1 IGNORE BREAK"},
        {"CONST 1 RET CONST 5 JUMP", "CONST 1 LEAVE 16 IGNORE 1 IGNORE"},
    };
    for (const auto& [body, expected] : rewritten) {
        EXPECT_EQ(Listing(Checked("PROC 16 " + body + " END")), "ENTER 16 " + expected + " PUSH LEAVE 16");
    }

    // Each comes close to a pattern above but has a reason to stay. In order: the variables
    // differ; a jump lands inside the pattern; the temporary is read afterwards; it is read after
    // looping back; a computed jump might lead to a read; a negated float comparison would be
    // wrong for NaN; the jump to be merged goes backwards; the jump after the return leads to a
    // BREAK instead of the closing PUSH and LEAVE.
    const std::string unchanged[] = {
        "LOCAL 8 LOCAL 12 LOAD4 STORE4",
        "PUSH CONST in JUMP ARG 8 LOCAL 8 in: LOCAL 8 LOAD4 STORE4",
        copy + read,
        "first:" + read + "second: PUSH PUSH EQ first" + copy + "CONST second JUMP",
        read + copy + "PUSH JUMP",
        "PUSH PUSH LTF 6 CONST 7 JUMP BREAK",
        "PUSH PUSH EQ 6 CONST 1 JUMP",
        "CONST 1 RET CONST 5 JUMP BREAK",
    };
    for (const std::string& body : unchanged) {
        const std::string text = "PROC 16 " + body + " END";
        // The table is present but empty, so in the case with a computed jump no inferred target
        // can be what holds the rewrite back.
        EXPECT_EQ(Listing(Checked(text, std::span<const int32_t>())), Listing(Decoded(text)));
    }
}

/// A module that claims to be a known image.
struct Impostor {
    Impostor(vmKind_t kind, uint32_t crc, int32_t count, int32_t dataLength)
        : vm{.dataBase = data.data(),
             .kind = kind,
             .instructionCount = count,
             .exactDataLength = dataLength,
             .imageCrc = crc},
          code(count) {}

    // Overwrites instructions from `index` on; jump operands in `text` are therefore absolute
    // indices into the whole module.
    void put(int index, std::string_view text) { std::ranges::copy(Decoded(text), code.begin() + index); }
    std::string at(int index, int count) const { return Listing(std::span(code).subspan(index, count)); }
    bool patch() { return VM_ApplyImagePatches(vm, code); }

    // Declared before `vm`, whose initializer takes this buffer's address. It is far shorter than
    // the claimed data length, and need only cover the offsets the tests touch, the last of them
    // just past 15700.
    std::vector<uint8_t> data = std::vector<uint8_t>(16000);
    vmInstance_t vm;
    Code code;
};

TEST_F(Verifier, PatchesTheKnownClientGames) {
    for (auto [image, enter] : {std::pair{Impostor(VMK_CGAME, 0x3E93FC1A, 123596, 2007536), 110190},
                                {Impostor(VMK_CGAME, 0xF0F1AE90, 123552, 2007520), 110177}}) {
        // The BREAK fillers show which slots a patch overwrites: the three after ENTER change and
        // the fourth survives.
        image.put(enter, "ENTER 40 BREAK BREAK BREAK BREAK");
        image.put(enter + 183, "LEAVE 40");
        image.put(4358, "LOCAL 308 CONST 0");
        image.patch();
        // The body is skipped by a jump to the instruction just before LEAVE, for example from
        // 110190 to 110372.
        EXPECT_EQ(image.at(enter, 5), "ENTER 40 CONST " + std::to_string(enter + 182) + " JUMP IGNORE BREAK");
        EXPECT_EQ(image.at(4358, 2), "LOCAL 308 CONST 1");
    }
    Impostor large(VMK_CGAME, 0x051D4668, 267812, 38064376);
    large.put(235, "CONST 70943");
    large.patch();
    // Eight instructions are blanked, 235 to 242. The listing starts one earlier and ends one
    // later to show that the neighbours are untouched.
    EXPECT_EQ(large.at(234, 10), "UNDEF IGNORE 7" + Repeated(" IGNORE", 7) + " UNDEF");
}

TEST_F(Verifier, PatchesTheKnownMenusAndTheKnownGame) {
    using namespace std::string_view_literals;
    Impostor demos(VMK_UI, 0xCA84F31D, 78585, 542180);
    std::ranges::copy("dm_67"sv, &demos.data[15662]);
    std::ranges::copy("\"%s.%s\"\n"sv, &demos.data[15696]);
    demos.patch();
    EXPECT_EQ(AsText(demos.data).substr(15662, 5), "dm_??");
    // The shorter format ends in a zero byte and leaves the last two bytes of the old one behind
    // it. The sv suffix keeps that embedded zero in the expected text.
    EXPECT_EQ(AsText(demos.data).substr(15696, 8), "\"%s\"\n\0\"\n"sv);

    Impostor menu(VMK_UI, 0x6E51985F, 125942, 1334788);
    menu.put(60150, "LOCAL 28 LOAD4 ARG 8 CONST 124325");
    menu.patch();
    // Only the first stretch was filled in, yet both are blanked, six instructions each.
    for (const int first : {60150, 60438}) EXPECT_EQ(menu.at(first, 7), "IGNORE 5" + Repeated(" IGNORE", 5) + " UNDEF");

    Impostor game(VMK_GAME, 0x5AAE0ACC, 251521, 1872720);
    EXPECT_TRUE(game.patch() && game.vm.forceDataChecks);
    // Each of these differs from the known game in a single property: kind, checksum, instruction
    // count or data length. All four have to match before a patch applies.
    for (Impostor other :
         {Impostor(VMK_UI, 0x5AAE0ACC, 251521, 1872720), Impostor(VMK_GAME, 0x5AAE0ACD, 251521, 1872720),
          Impostor(VMK_GAME, 0x5AAE0ACC, 251520, 1872720), Impostor(VMK_GAME, 0x5AAE0ACC, 251521, 1872724)}) {
        EXPECT_FALSE(other.patch() || other.vm.forceDataChecks);
    }
}

TEST_F(Verifier, AForgedChecksumCannotHaveAPatchUnbalanceTheCode) {
    // The constant lands at 235, where the patch blanks eight instructions, and its push goes with
    // them. `gap` decides whether the matching POP is blanked too.
    const auto verdictWithPopAfter = [](int gap) {
        Impostor forged(VMK_CGAME, 0x051D4668, 267812, 38064376);
        ImageContents image =
            Assemble("PROC 8" + Repeated(" BREAK", 234) + " CONST 70943" + Repeated(" BREAK", gap) + " POP END");
        // Padded to the known instruction count, without which the patch would not apply. OP_UNDEF
        // may follow the last return, whereas OP_IGNORE there is refused.
        image.code.resize(forged.code.size(), {OP_UNDEF});
        return Verdict(VM_PrepareInstructions(forged.vm, CodeSegment(image), forged.code));
    };
    // With a gap of 6 the POP is at 242, the last blanked slot, and the code stays balanced. With
    // 7 it is at 243 and survives without its push. The code was balanced before patching, so the
    // underflow shows that verification sees the patched instructions.
    EXPECT_EQ(verdictWithPopAfter(6), "passes");
    EXPECT_THAT(verdictWithPopAfter(7), HasSubstr("opStack underflow"));
}

}  // namespace
