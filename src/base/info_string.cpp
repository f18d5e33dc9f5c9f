/*
 * Reads and edits key and value text in place, without allocating. Everything that walks a string
 * goes through Info_ReadPair, which shortens the caller's view from the front, so loops simply run
 * until the view is empty. Setting a key is a deletion followed by an append, which moves the key
 * to the end. The pair table holds views found by the same reader.
 */
#include "base/info_string.h"

#include "base/error.h"
#include "base/text.h"

namespace {

constexpr char SEPARATOR = '\\';
constexpr std::string_view FORBIDDEN_CHARACTERS = "\\;\"";

/// Takes a key or a value, with the separator before it if there is one.
std::string_view TakeField(std::string_view& info) {
    // Together with the field this takes at least one character from any text that is not empty,
    // so the loops below always end.
    if (info.starts_with(SEPARATOR)) info.remove_prefix(1);
    const std::string_view field = info.substr(0, info.find(SEPARATOR));
    info.remove_prefix(field.size());
    return field;
}

}  // namespace

InfoPair Info_ReadPair(std::string_view& info) {
    InfoPair pair;
    pair.key = TakeField(info);
    // Must be read between the two fields: whatever is left after the key starts with a backslash.
    // "\a\" therefore has an empty value, while "\a" has none.
    pair.hasValue = !info.empty();
    pair.value = TakeField(info);
    return pair;
}

std::string_view Info_ValueForKey(std::string_view info, std::string_view key) {
    while (!info.empty() && !key.empty()) {
        const InfoPair pair = Info_ReadPair(info);
        if (!EqualsNoCase(pair.key, key)) continue;
        if (pair.value.size() >= BIG_INFO_STRING) Base_RaiseError(ERR_DROP, "Info_ValueForKey: oversize infostring");
        return pair.value;
    }
    return "";
}

int Info_DeleteKey(std::span<char> info, std::string_view key) {
    const std::string_view whole = TerminatedText(info);
    std::size_t kept = 0;
    for (std::string_view rest = whole; !rest.empty();) {
        // Noted before the read moves `rest` on, so that the whole pair, backslashes included, can
        // be copied.
        const char* const start = rest.data();
        if (EqualsNoCase(Info_ReadPair(rest).key, key)) continue;
        const auto length = static_cast<std::size_t>(rest.data() - start);
        // Closes the gap left by removed pairs. Deleting "b" from "\a\1\b\2\c\3" moves "\c\3" from
        // offset 8 to 4 and returns 4. Source and target may overlap, hence `move`.
        std::char_traits<char>::move(&info[kept], start, length);
        kept += length;
    }
    // Without a removal there is nothing to end, and in a full buffer with no terminator
    // `info[kept]` would lie past its end.
    if (kept < whole.size()) info[kept] = '\0';
    return static_cast<int>(whole.size() - kept);
}

bool Info_SetValueForKey(std::span<char> info, std::string_view key, std::string_view value) {
    if (TerminatedText(info).size() == info.size()) {
        Base_Print("^3Info_SetValueForKey(%s): oversize infostring\n", key);
        return false;
    }
    if (key.empty() || ContainsAnyOf(key, FORBIDDEN_CHARACTERS)) {
        Base_Print("^3Invalid key name: '%s'\n", key);
        return false;
    }
    if (ContainsAnyOf(value, FORBIDDEN_CHARACTERS)) {
        Base_Print("^3Invalid value name for key '%s'\n", key);  // The value may be a password.
        return false;
    }

    // Built first, because the key or the value may be a view of the very string that is about to change.
    const auto pair = Formatted<BIG_INFO_STRING + 2>("\\%s\\%s", key, value);
    // Points the key at the copy, past its backslash, since the deletion may overwrite the text it
    // came from.
    key = pair.view().substr(1, key.size());
    Info_DeleteKey(info, key);
    if (value.empty()) return true;
    // Equality fails too, because the terminator needs a byte: 10 characters and a pair of 5 fit
    // 16 bytes, a pair of 6 does not.
    if (TerminatedText(info).size() + pair.length() >= info.size()) {
        Base_Print("^3Info string length exceeded for key '%s'\n", key);
        return false;
    }
    Zx_strcat(info, pair);
    return true;
}

void Info_PrintPairs(std::string_view info) {
    while (!info.empty()) {
        const InfoPair pair = Info_ReadPair(info);
        // A lone backslash at the end reads as such a pair and is not reported as a missing value.
        if (pair.key.empty() && !pair.hasValue) break;
        Base_Print("%-20s %s\n", pair.key, pair.hasValue ? pair.value : "MISSING VALUE");
    }
}

void Info_BuildPairTable(InfoPairTable& table, std::string_view info) {
    info = info.substr(0, InfoString::capacity());
    // Older pairs stay in the array beyond the count, so lookups must stop at it.
    table.count = 0;
    while (!info.empty() && table.count < table.pairs.size()) table.pairs[table.count++] = Info_ReadPair(info);
}

std::string_view Info_PairTableValue(const InfoPairTable& table, std::string_view key) {
    for (const InfoPair& pair : std::span(table.pairs).first(table.count)) {
        if (EqualsNoCase(pair.key, key)) return pair.value;
    }
    return "";
}
