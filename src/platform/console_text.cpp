/*
 * Prepares text for the console: keeps the last `MAX_INPUT` characters, drops colour escapes and
 * makes each line break a carriage return with a line feed.
 */
#include "platform/console_text.h"

#include "base/color_code.h"

std::string_view ConsoleTextConverter::convert(std::string_view text) {
    constexpr std::string_view LINE_BREAK = "\r\n";
    text.remove_prefix(text.size() - std::min(text.size(), MAX_INPUT));
    std::span<char> room = Zx_strcpyEnd(converted_, breakOwed_ ? LINE_BREAK : "");
    while (!text.empty()) {
        const bool isEscape = IsColorEscape(text);
        if (!isEscape) room = Zx_strcpyEnd(room, Contains(LINE_BREAK, text[0]) ? LINE_BREAK : text.substr(0, 1));
        text.remove_prefix(isEscape || text.starts_with(LINE_BREAK) ? 2 : 1);
    }

    std::string_view result(converted_, room.data());
    // A final line break is held back to open the next call's text: `a\n` gives just `a` now.
    breakOwed_ = result.ends_with(LINE_BREAK);
    if (breakOwed_) result.remove_suffix(LINE_BREAK.size());
    converted_[result.size()] = '\0';
    return result;
}
