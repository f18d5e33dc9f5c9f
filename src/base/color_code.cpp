/*
 * Strips colour escapes, and on request unprintable characters, from a buffer in place.
 */
#include "base/color_code.h"

namespace {

std::string_view KeepPlainCharacters(std::span<char> buffer, bool (*keep)(char)) {
    const std::string_view text = TerminatedText(buffer);
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsColorEscape(text.substr(i))) {
            // Skips the code character too. In `^^1a` the first `^` is no escape and stays, which
            // leaves `^a`.
            ++i;
        } else if (keep(text[i])) {
            // `length` never passes `i`, so no unread character is overwritten.
            buffer[length++] = text[i];
        }
    }
    if (length < buffer.size()) buffer[length] = '\0';
    return text.substr(0, length);
}

}  // namespace

std::string_view Zx_strStripColors(std::span<char> buffer) {
    return KeepPlainCharacters(buffer, [](char) { return true; });
}

std::string_view Zx_strCleanPrintable(std::span<char> buffer) { return KeepPlainCharacters(buffer, IsPrintable); }
