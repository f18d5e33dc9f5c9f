// Whatever an info string holds, a deleted key is gone. The input is "key LF value LF info".

#include "base/info_string.h"

#include <cstdlib>

#include "base/bytes.h"
#include "base/text.h"
#include "base/wildcard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input = TerminatedText(AsText({data, size}));
    const std::string_view key = TakeUntil(input, '\n');
    const std::string_view value = TakeUntil(input, '\n');
    InfoString info(input);

    static InfoPairTable table;
    Info_BuildPairTable(table, info);
    if (!key.empty() && Info_PairTableValue(table, key) != Info_ValueForKey(info, key)) std::abort();
    Com_FilterMatch(key, value);

    Info_SetValueForKey(info, "other", value);
    Info_DeleteKey(info, key);
    if (!Info_ValueForKey(info, key).empty()) std::abort();
    return 0;
}
