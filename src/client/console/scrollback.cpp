/*
 * Stores printed text as coloured cells in lines of fixed width, with the oldest lines giving way
 * to new ones. A line break is only noted when it is printed; the new line begins with the next
 * visible character, so text ending in "\n" leaves no empty row at the bottom. append drives this
 * through makeRoomFor, which settles pending breaks and wraps words before each character is put.
 * Line numbers grow until resize or clear starts them afresh.
 */
#include "client/console/scrollback.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr uint8_t TIME_STAMP_COLOR = 9;

// Bytes above 0x7F fail the first test where char is signed and the second where it is not.
bool IsWordCharacter(char c) { return c > ' ' && static_cast<uint8_t>(c) <= 0x7F; }

/// The columns of the word that `text` begins with; anything else counts as a word of one.
int VisibleWordLength(std::string_view text) {
    // Colour escapes take no column: "^1ab^2c" counts as 3.
    int length = 0;
    while (!text.empty() && IsWordCharacter(text.front())) {
        const bool escape = IsColorEscape(text);
        length += !escape;
        text.remove_prefix(escape ? 2 : 1);
    }
    return std::max(length, 1);
}

}  // namespace

void console_t::append(std::string_view text, const PrintContext& context) {
    uint8_t colorIndex = COLOR_INDEX_WHITE;
    int restOfWord = 0;
    for (; !text.empty(); text.remove_prefix(1)) {
        if (IsColorEscape(text)) {
            // Removes the caret only; the loop's own step removes the colour code.
            text.remove_prefix(1);
            colorIndex = static_cast<uint8_t>(Zx_ColorCodeIndex(text.front()));
        } else if (text.front() == '\n') {
            endLine(context);
        } else if (text.front() == '\r') {
            carriagePending_ = true;
            x_ = 0;
        } else {
            const bool beginsWord = restOfWord == 0;
            if (beginsWord) restOfWord = VisibleWordLength(text);
            // Room for the whole word is asked for at its first character; the later ones need
            // just their own column.
            makeRoomFor(beginsWord ? restOfWord : 1, context);
            put({text.front(), colorIndex});
            --restOfWord;
        }
    }
    // Text without a final line break is given its time here.
    notifyTimes_[current_] = context.notifyTime;
}

/// A word too long for any line is broken where this one ends.
void console_t::makeRoomFor(int wordLength, const PrintContext& context) {
    beginPendingLine(context);
    const int indent = context.timeStamp.empty() ? 0 : TIME_STAMP_COLUMNS;
    // In 78 columns with x_ at 75, a word of 5 would reach 80 and moves to the next line.
    if (x_ >= lineWidth_ || (x_ + wordLength > lineWidth_ && indent + wordLength < lineWidth_)) {
        endLine(context);
        // endLine only notes the break, so it is carried out here before the character is put.
        beginPendingLine(context);
    }
}

void console_t::endLine(const PrintContext& context) {
    notifyTimes_[current_] = context.notifyTime;
    // A break that is already pending means an empty line. In "a\n\nb" the second "\n" feeds the
    // blank row and leaves another break pending for "b".
    if (std::exchange(linefeedPending_, true)) feedLine(context);
    x_ = 0;
    scroll(0);
}

void console_t::beginPendingLine(const PrintContext& context) {
    // After "\r\n" both flags are set, and one new line, which brings its own stamp, serves for
    // both.
    if (linefeedPending_) {
        feedLine(context);
    } else if (carriagePending_) {
        writeTimeStamp(context);
    }
    linefeedPending_ = carriagePending_ = false;
}

void console_t::feedLine(const PrintContext& context) {
    // The view follows new text only from the bottom; scrolled back, it stays where it is.
    if (display_ == current_) ++display_;
    ++current_;
    std::ranges::fill(currentLine(), ConsoleCell{});
    writeTimeStamp(context);
}

void console_t::writeTimeStamp(const PrintContext& context) {
    x_ = 0;
    if (context.timeStamp.empty()) return;
    for (const char digit : context.timeStamp.substr(0, TIME_STAMP_COLUMNS - 1)) put({digit, TIME_STAMP_COLOR});
    // The blank brings the stamp to exactly TIME_STAMP_COLUMNS cells.
    put({});
}

void console_t::resize(int width, int page) {
    width = std::max(width, MIN_CONSOLE_COLUMNS);
    page = std::max(page, 1);
    if (width == lineWidth_ && page == visiblePage_) return;

    // Wider rows mean fewer of them fit in CELL_COUNT, and then the oldest are lost.
    const int kept = std::min(current_ - oldest() + 1, CELL_COUNT / width);
    // Old and new rows overlap within text_, so the new layout is built apart and copied back.
    std::vector<ConsoleCell> resized(CELL_COUNT);
    for (int row = 0; row < kept; ++row) {
        const auto old = line(current_ - kept + 1 + row).first(std::min(width, lineWidth_));
        std::ranges::copy(old, std::span(resized).subspan(std::ptrdiff_t{row} * width).begin());
    }
    std::ranges::copy(resized, text_.begin());

    // Changed only after the copying, because line() still had to find the rows by the old width.
    lineWidth_ = width;
    visiblePage_ = page;
    // Lines are numbered anew from 0: with 50 kept, the latest is 49.
    current_ = display_ = kept - 1;
    forgetNotifyTimes();
}

void console_t::clear() {
    current_ = display_ = x_ = 0;
    // The other rows need no blanking here, since feedLine blanks each one before it is used
    // again.
    std::ranges::fill(currentLine(), ConsoleCell{});
    carriagePending_ = false;
    linefeedPending_ = true;
}

void console_t::scroll(int lines) {
    // The view stops where the oldest page is full: with oldest 0, a page of 20 and current 100,
    // display_ stays from 19 to 100.
    const int firstPageEnd = std::min(oldest() + visiblePage_ - 1, current_);
    display_ = std::clamp(display_ + lines, firstPageEnd, current_);
}
