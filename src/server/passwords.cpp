#include "server/passwords.h"

#include "base/text.h"

FixedString<MAX_STRING_CHARS> SV_HidePasswords(std::string_view text) {
    // Every variable and key that holds one has this in its name.
    constexpr std::string_view MARK = "password";
    const std::optional<std::size_t> found = Zx_strstrNoCase(text, MARK);
    FixedString<MAX_STRING_CHARS> shown(found ? text.substr(0, *found + MARK.size()) : text);
    if (found && *found + MARK.size() < text.size()) shown += " ...";
    return shown;
}
