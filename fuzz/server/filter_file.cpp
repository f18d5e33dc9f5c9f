// Any text as the filter's file. Rules that are accepted must mean the same after they have been saved, pruned or not.
#include <cstdlib>

#include "base/bytes.h"
#include "core/zone.h"
#include "server/filter/check.h"
#include "server/filter/syntax.h"
#include "support/core_fixture.h"

namespace {

// One player has many keys and a colour code in the name, one has fewer keys, and one has none, so
// rules also meet keys that are missing.
constexpr std::string_view PLAYERS[] = {
    "\\name\\^1Bot\\rate\\3000\\snaps\\40\\ip\\10.0.0.1\\tld\\SE",
    "\\name\\Ann\\rate\\25000\\ip\\203.0.113.5",
    "",
};

void CheckSaving(const FilterNode* rules) {
    const std::string text = Filter_ToText(rules);
    const std::optional<FilterList> reread = Filter_ParseFile("saved", text);
    // Saving what was reread must give the same text again.
    if (!reread || Filter_ToText(reread->get()) != text) std::abort();
    for (const std::string_view player : PLAYERS) {
        // Equal texts are not enough: something lost in the first saving would be missing from
        // both. The verdicts compare with the original rules.
        if (Filter_Verdict(rules, player) != Filter_Verdict(reread->get(), player)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    [[maybe_unused]] static const bool started = (StartCore(), true);
    const int64_t zoneBytes = Z_BytesInUse(TAG_GENERAL);
    const std::string_view text = AsText({data, size});
    Filter_ParseCommand(text);
    if (const std::optional<FilterList> rules = Filter_ParseFile("fuzz", text)) {
        CheckSaving(rules->get());
        // Runs again only when a rule was marked, since the marks can change what is saved.
        if (Filter_MarkExpired(rules->get())) CheckSaving(rules->get());
    }
    // The list is released at the end of the if statement above, so by now neither parse may hold
    // any memory.
    if (Z_BytesInUse(TAG_GENERAL) != zoneBytes) std::abort();
    TakeOutput();
    return 0;
}
