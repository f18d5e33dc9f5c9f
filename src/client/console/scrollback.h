// The console's text: a ring of equally wide lines, numbered from the first one printed.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/color_code.h"
#include "base/fixed_string.h"
#include "base/ring.h"

struct ConsoleCell {
    char character = ' ';
    uint8_t colorIndex = COLOR_INDEX_WHITE;
};

/// "hh:mm:ss" and a blank.
constexpr int TIME_STAMP_COLUMNS = 9;

constexpr int MIN_CONSOLE_COLUMNS = TIME_STAMP_COLUMNS + 1;
constexpr int DEFAULT_CONSOLE_COLUMNS = 78;

/// The circumstances of one print.
struct PrintContext {
    std::string_view timeStamp;  // Empty for lines without one.
    int32_t notifyTime = 0;      // 0 keeps the lines off the game view.
};

class console_t {
public:
    /// Wraps at words. The line break that ends a text takes effect with the next, so the last line is never empty.
    void append(std::string_view text, const PrintContext& context);

    /// Keeps the newest lines, cut to the new width.
    void resize(int width, int page);
    void clear();

    /// The oldest line that is kept, the one being written, and the one at the bottom of the panel.
    int oldest() const { return std::max(current_ - totalLines() + 1, 0); }
    int current() const { return current_; }
    int display() const { return display_; }

    std::span<const ConsoleCell> line(int number) const {
        return std::span(text_).subspan(offsetOf(number), lineWidth_);
    }

    /// Negative is towards older lines. It stops when the oldest reaches the top of the page.
    void scroll(int lines);
    int pageStep() const { return std::max(visiblePage_ - 2, 1); }
    int totalLines() const { return CELL_COUNT / lineWidth_; }

    /// When one of the last 64 lines was printed; 0 when it is not to be shown over the game.
    int32_t notifyTime(int number) const { return notifyTimes_[number]; }
    void forgetNotifyTime(int number) { notifyTimes_[number] = 0; }
    void forgetNotifyTimes() { notifyTimes_ = {}; }

private:
    static constexpr int CELL_COUNT = 65536;

    int offsetOf(int number) const { return number % totalLines() * lineWidth_; }
    std::span<ConsoleCell> currentLine() { return std::span(text_).subspan(offsetOf(current_), lineWidth_); }
    void put(ConsoleCell cell) { currentLine()[x_++] = cell; }

    void makeRoomFor(int wordLength, const PrintContext& context);
    void endLine(const PrintContext& context);
    void beginPendingLine(const PrintContext& context);
    void feedLine(const PrintContext& context);
    void writeTimeStamp(const PrintContext& context);

    std::array<ConsoleCell, CELL_COUNT> text_;
    int lineWidth_ = DEFAULT_CONSOLE_COLUMNS;
    int visiblePage_ = 4;
    int current_ = 0;
    int x_ = 0;
    int display_ = 0;
    bool carriagePending_ = false;
    bool linefeedPending_ = false;
    SequenceRing<int32_t, 64> notifyTimes_;
};

inline console_t console;

constexpr int WHOLE_PAGE = 0;

/// Each scrolls the panel's view.
inline void Con_PageUp(int lines) { console.scroll(lines == WHOLE_PAGE ? -console.pageStep() : -lines); }
inline void Con_PageDown(int lines) { console.scroll(lines == WHOLE_PAGE ? console.pageStep() : lines); }
inline void Con_Top() { console.scroll(-console.totalLines()); }
inline void Con_Bottom() { console.scroll(console.totalLines()); }
