#include "server/passwords.h"

#include "base/text.h"
#include "core/cvar.h"

FixedString<MAX_STRING_CHARS> SV_HidePasswords(std::string_view text) {
    const std::optional<std::size_t> found = Zx_strstrNoCase(text, PASSWORD_NAME_MARK);
    const std::size_t shownLength = found ? *found + PASSWORD_NAME_MARK.size() : text.size();
    FixedString<MAX_STRING_CHARS> shown(text.substr(0, shownLength));
    if (shownLength < text.size()) shown += " ...";
    return shown;
}
