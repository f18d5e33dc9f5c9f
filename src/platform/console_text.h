// Printed text as an edit control wants it.
#pragma once

#include <string_view>

/// Drops colour escapes and makes every line break "\r\n". A final one is held back until more text comes, so that
/// the control never ends in an empty line.
class ConsoleTextConverter {
public:
    /// Longer text loses its beginning.
    static constexpr std::size_t MAX_INPUT = 8191;

    /// The view is terminated and lasts until the next call.
    std::string_view convert(std::string_view text);

    void forgetOwedBreak() { breakOwed_ = false; }

private:
    char converted_[2 * MAX_INPUT + 3] = {};
    bool breakOwed_ = false;
};
