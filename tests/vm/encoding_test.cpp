// The machine-code encoder, where its output is not already proved by the programs that run.
#include "support/core_test.h"
#include "vm/compiler/x86.h"

namespace {

using Encoding = CoreTest;

TEST_F(Encoding, ASkipLandsWithinAByteOrNotAtAll) {
    for (const int distance : {0, 127, 128, 300}) {
        std::vector<uint8_t> code(400, 0xCC);
        Assembler out(code);
        const int32_t end = out.skip(When::Equal);
        for (int i = 0; i < distance; ++i) out.byte(0x90);
        const auto error = ErrorFrom([&] { out.land(end); });
        if (distance <= 127) {
            EXPECT_EQ(error, std::nullopt);
            EXPECT_EQ(code[0], 0x74);
            EXPECT_EQ(code[1], distance);
        } else {
            EXPECT_EQ(error, DropError("VM_CompileX86 error: bad jump size\n")) << distance;
        }
    }
}

}  // namespace
