/*
 * Matches printed text against ten patterns held in console variables. Each variable's pattern is
 * compiled at start and again at the first print after the variable was modified, so
 * Con_IsFiltered does the upkeep itself. Compiling can print a complaint, which comes back through
 * Con_IsFiltered; the order of steps in Compile allows for that.
 */
#include "client/console/filter.h"

#include <pcre.h>

#include <algorithm>
#include <array>
#include <memory>

#include "base/color_code.h"
#include "core/cvar.h"
#include "core/print.h"

namespace {

struct PatternDeleter {
    void operator()(pcre* pattern) const { pcre_free(pattern); }
};

struct Filter {
    cvar_t* variable = nullptr;
    std::unique_ptr<pcre, PatternDeleter> pattern;
};

std::array<Filter, 10> filters;

void Compile(Filter& filter) {
    cvar_t& variable = *filter.variable;
    variable.modified = false;  // First, since the complaint below comes through the filters too.
    // Dropped before the new text is looked at, so an empty or faulty variable leaves a filter
    // that matches nothing.
    filter.pattern.reset();
    if (variable.string.empty()) return;

    const char* complaint = "";
    int offset = 0;
    filter.pattern.reset(pcre_compile(variable.string.data(), 0, &complaint, &offset, nullptr));
    if (filter.pattern) return;
    Com_Print("^3Failed to compile %s at character %i: %s\n", variable.name, offset, complaint);
    Cvar_ForceSet(variable.name, "");
}

bool Matches(const Filter& filter, std::string_view text) {
    // PCRE uses the last third as workspace, so 30 integers hold ten pairs of offsets.
    std::array<int, 30> groups;
    // 0 is a match too, with more groups than there is room for.
    return filter.pattern && pcre_exec(filter.pattern.get(), nullptr, text.data(), static_cast<int>(text.size()), 0, 0,
                                       groups.data(), groups.size()) >= 0;
}

void CompileChanged() {
    for (Filter& filter : filters) {
        // Text printed before Con_InitFilters meets filters without a variable, which are passed
        // over.
        if (filter.variable && filter.variable->modified) Compile(filter);
    }
}

}  // namespace

void Con_InitFilters() {
    filters = {};
    for (int number = 0; Filter & filter : filters) {
        filter.variable = Cvar_Get(Formatted<16>("con_filter%i", number++), "", CVAR_SETTING);
        Compile(filter);
    }
}

bool Con_IsFiltered(std::string_view text) {
    CompileChanged();
    // The colour escapes are stripped from a copy, since the caller's text is still to be printed
    // with them.
    FixedString<MAX_PRINT_CHARS> copy(text);
    const std::string_view plain = Zx_strStripColors(copy);
    return std::ranges::any_of(filters, [&](const Filter& filter) { return Matches(filter, plain); });
}

void Con_PcreVersion_f() { Com_Print("%s\n", pcre_version()); }
