// Any bytes as a script, and after a NUL as the file "inc" that it may include: as tokens, then as a structure.
#include <cstdlib>

#include "base/text.h"
#include "botlib/fixtures/fake_host.h"
#include "botlib/script/structure.h"

namespace {

/// A module may read on after errors, some of which repeat for ever.
constexpr int MAX_FAILED_READS = 8;

struct Record {
    BotConfigText name;
    std::array<char, 4> keys;
    int32_t count;
    Vec3 mins;
};

constexpr fieldDef_t FIELDS[] = {
    {"name", offsetof(Record, name), FIELD_STRING},
    {"keys", offsetof(Record, keys), FIELD_CHAR | FIELD_ARRAY, 4},
    {"count", offsetof(Record, count), FIELD_INT | FIELD_UNSIGNED},
    {"mins", offsetof(Record, mins), FIELD_FLOAT | FIELD_ARRAY | FIELD_BOUNDED, 3, -100, 100},
};

void ReadTokens(precompSource_t source) {
    for (int failures = 0; failures < MAX_FAILED_READS;) {
        const auto token = Precomp_ReadToken(source);
        if (!token) {
            ++failures;
        } else if (token->type == TOKEN_NONE || token->text.size() >= MAX_TOKEN || Contains(token->text, '\0')) {
            std::abort();
        }
    }
}

void ReadRecords(precompSource_t source) {
    Record record{};
    while (Struct_ReadStructure(source, {sizeof(Record), FIELDS}, MutableBytesOf(record))) continue;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FakeBotHost host;
    std::string_view input = AsText({data, size});
    host.files["main"] = TakeUntil(input, '\0');
    host.files["inc"] = input;
    host.api().Precomp_DefineGlobal(input);

    const precompSource_t source = Precomp_LoadSourceFile("main").value();
    ReadTokens(source);
    ReadRecords(source);
    if (host.openFileCount() != 0) std::abort();
    return 0;
}
