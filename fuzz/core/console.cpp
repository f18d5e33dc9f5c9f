// Any console text can be completed and run.

#include "base/bytes.h"
#include "core/command.h"
#include "core/completion.h"
#include "support/core_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartCore(1);
    Cmd_DeleteCommand("vstr");  // A variable that runs itself never ends, by design.
    editLine_t line;
    line.buffer = AsText({data, size});
    EditLine_AutoComplete(line);
    ErrorFrom([&] { RunConsole(AsText({data, size})); });
    return 0;
}
