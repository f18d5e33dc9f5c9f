/*
 * Checks a value against its variable's rule and picks the text to use instead when it fails.
 * `Cvar_Validate` passes the value to `JudgePathName` or `JudgeNumber`, and the `Verdict` that
 * comes back holds the text to use and a complaint, which is empty for a value that passed. The
 * text is a view, so whatever it points into must outlive its use.
 */
#include "core/cvar_validation.h"

#include "base/number.h"
#include "base/path.h"
#include "base/text.h"
#include "core/cvar.h"
#include "core/print.h"

namespace {

/// What is wrong with a value, in the words that follow the variable's name, and what takes its place.
struct Verdict {
    std::string_view value;
    FixedString<256> complaint;
    // False when the current value stays, as there is then no new value to announce.
    bool announcesValue = true;
};

bool IsInteger(std::string_view text) {
    // Only a minus may come before the digits, so "+5", "5.0" and a lone "-" all fail.
    if (text.starts_with('-')) text.remove_prefix(1);
    return !text.empty() && std::ranges::all_of(text, IsDigit);
}

Verdict JudgeNumber(const cvar_t& variable, std::string_view value) {
    Verdict verdict{value};
    if (!Zx_isNumber(value)) return {variable.resetString, FixedString<256>(" must be numeric")};

    const bool wantsInteger = variable.validate == CVAL_INT_RANGE;
    if (wantsInteger && !IsInteger(value)) {
        // Static because the verdict's view of it outlives this call.
        static FixedString<16> truncated;
        truncated = Formatted<16>("%i", ParseInt(value));
        verdict = {truncated, FixedString<256>(" must be integral")};
    }

    const auto read = [&](std::string_view text) -> double {
        if (wantsInteger) return ParseInt(text);
        return Zx_atofFinite(text);
    };
    // A missing limit leaves its side open. Both faults can meet: "20.5" for an integer from 0 to
    // 15 must be integral and is out of range, so the maximum's own text, "15", replaces the
    // truncated "20".
    const bool tooLow = variable.mins && read(value) < read(variable.mins);
    if (tooLow || (variable.maxs && read(value) > read(variable.maxs))) {
        verdict.value = tooLow ? variable.mins : variable.maxs;
        if (!verdict.complaint.empty()) verdict.complaint += " and";
        verdict.complaint += Formatted<128>(" is out of range (%s '%s')", tooLow ? "min" : "max", verdict.value);
    }
    return verdict;
}

Verdict JudgePathName(const cvar_t& variable, std::string_view value) {
    if (!FS_BadFolderName(value)) return {value};
    // The current value is kept only if it would pass itself. Otherwise the default takes over.
    const bool keepsCurrent = !FS_BadFolderName(variable.string);
    return {keepsCurrent ? variable.string : variable.resetString, FixedString<256>(" contains invalid patterns"),
            !keepsCurrent};
}

}  // namespace

std::string_view Cvar_Validate(const cvar_t& variable, std::string_view value, bool warn) {
    if (variable.validate == CVAL_NONE) return value;
    const Verdict verdict =
        variable.validate == CVAL_PATH_NAME ? JudgePathName(variable, value) : JudgeNumber(variable, value);
    if (warn && !verdict.complaint.empty()) {
        // One print, so that nothing printed meanwhile (the log's opening line) can come between the pieces.
        const auto replacement = verdict.announcesValue ? Formatted<MAX_PRINT_CHARS>(", setting to '%s'", verdict.value)
                                                        : Formatted<MAX_PRINT_CHARS>("");
        Cvar_PrintValueLine(variable,
                            Formatted<MAX_PRINT_CHARS>("WARNING: cvar '%s'%s", variable.name, verdict.complaint),
                            replacement);
    }
    return verdict.value;
}
