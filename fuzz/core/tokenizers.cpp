// The script tokenizers always advance, and compacting never makes a text longer.

#include <cstdlib>
#include <string>

#include "base/bytes.h"
#include "base/script_tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(AsText({data, size}));
    for (const bool acrossLines : {false, true}) {
        comParseState plain = Com_ParseBegin("", text);
        comParseState typed = plain;
        // Each call must use up at least one byte or end the scan, so a text of 3 bytes gets 4
        // calls. A state that has not ended by then is stuck.
        for (std::size_t i = 0; i <= size && !plain.ended; ++i) Com_ScanTokenEx(plain, acrossLines);
        for (std::size_t i = 0; i <= size && !typed.ended; ++i) Com_ScanTypedToken(typed, acrossLines);
        if (!plain.ended || !typed.ended) std::abort();
    }
    if (Com_CompactScript(text) > static_cast<int>(size)) std::abort();
    return 0;
}
