/*
 * Draws the console from the scrollback, either as a panel or as a few recent lines over the game.
 * The panel is laid out upwards from its bottom edge: a footer row, the input row, then text until
 * the window's top is reached. The notify lines run downwards instead and hand the row below them
 * to the chat prompt. Positions are in window pixels, so values given for the virtual screen go
 * through SCR_AdjustFrom640 first.
 */
#include "client/console/draw.h"

#include <algorithm>

#include "base/number.h"
#include "client/console/chat.h"
#include "client/console/clock.h"
#include "client/console/console.h"
#include "client/console/prompt.h"
#include "client/console/scrollback.h"
#include "client/console/variables.h"
#include "client/download/map.h"
#include "client/input/edit_field.h"
#include "client/input/key_events.h"
#include "client/level.h"
#include "client/screen/draw.h"
#include "client/screen/renderer.h"
#include "client/state.h"
#include "client/variables.h"
#include "core/engine_state.h"

namespace {

constexpr int TRIM_COLOR = 5;
constexpr int PROMPT_CLOCK_COLOR = 8;
constexpr float EDGE_THICKNESS = 2;
constexpr int SCROLL_MARK_SPACING = 4;
constexpr int PM_INTERMISSION = 5;
constexpr int FOREVER = -1;

/// Text keeps one column away from the window's left edge.
int ColumnX(int column) { return (column + 1) * consoleFont.charWidth; }

int ColumnsFromRight(int columns) { return cls.glConfig.vidWidth - columns * consoleFont.charWidth; }

void SetColor(int colorIndex) { re.SetDrawColor(&colorTable[colorIndex]); }

void DrawCells(int x, int y, std::span<const ConsoleCell> cells) {
    // Matches no cell's colour, so the first visible character sets one.
    int colorIndex = -1;
    for (const ConsoleCell& cell : cells) {
        // Blanks only advance x. Two red words with a blank between them therefore need a single
        // colour change.
        if (cell.character != ' ') {
            if (std::exchange(colorIndex, cell.colorIndex) != cell.colorIndex) SetColor(colorIndex);
            SCR_DrawSmallChar(x, y, cell.character);
        }
        x += consoleFont.charWidth;
    }
}

/// Up to four numbers from 0 to 255.
FloatRgba ParseColor(std::string_view text) {
    FloatRgba color{};
    for (float& channel : color) {
        text = Com_SkipOverSet(text, " ");
        // "255 128 0 204" becomes 1, about 0.502, 0 and 0.8; numbers outside the range are
        // clamped.
        channel = std::clamp(Zx_atofFinite(TakeUntil(text, ' ')) / 255, 0.0f, 1.0f);
    }
    return color;
}

void DrawBackground(float fraction) {
    const ScreenRect panel = SCR_AdjustFrom640({0, 0, VIRTUAL_SCREEN_WIDTH, fraction * VIRTUAL_SCREEN_HEIGHT});
    // A panel less than a pixel high gets no picture, but its edge is still drawn.
    if (panel.height >= 1) {
        const bool textured = clVars.conColor->string.empty();
        const FloatRgba color = textured ? COLOR_WHITE : ParseColor(clVars.conColor->string);
        re.SetDrawColor(&color);
        re.DrawStretchPic(0, 0, panel.width, panel.height, 0, 0, 1, 1, textured ? cls.consoleShader : cls.whiteShader);
    }
    SetColor(TRIM_COLOR);
    SCR_FillPixels({0, panel.height, panel.width, SCR_AdjustFrom640({.height = EDGE_THICKNESS}).height});
}

void DrawFooter(int bottom, const ConsoleClock& clock) {
    const int lastRow = bottom - consoleFont.charHeight;
    SetColor(TRIM_COLOR);
    SCR_DrawSmallString(ColumnsFromRight(ENGINE_NAME.size() + 1), lastRow, ENGINE_NAME);
    SCR_DrawSmallString(ColumnX(0), lastRow, CL_MapDownloadStatus());
    if (Con_ShownTimeDisplays() & TIME_AND_DATE_IN_CORNER) {
        const auto both = Formatted<32>("%s %s ", clock.timeString, clock.dateString);
        // This is the row of the input line, which is why the prompt gives up columns for this
        // display.
        SCR_DrawSmallString(ColumnsFromRight(static_cast<int>(both.length())), lastRow - consoleFont.charHeight, both);
    }
}

void DrawScrollMarks(int y) {
    SetColor(TRIM_COLOR);
    for (int column = 0; column < std::ssize(console.line(0)); column += SCROLL_MARK_SPACING) {
        SCR_DrawSmallChar(ColumnX(column), y, '^');
    }
}

void DrawText(int bottom) {
    // The two rows below belong to the footer and the input line.
    int y = bottom - 3 * consoleFont.charHeight;
    int line = console.display();
    // When the view is scrolled back, the marks take the lowest text row. The line at display()
    // gives way to them, and drawing starts with the one above it.
    if (line != console.current()) {
        DrawScrollMarks(y);
        y -= consoleFont.charHeight;
        --line;
    }
    // A row partly above the window is still drawn: with 16 pixel rows, y = -15 qualifies and y =
    // -16 ends the loop.
    for (; line >= console.oldest() && y > -consoleFont.charHeight; --line, y -= consoleFont.charHeight) {
        DrawCells(ColumnX(0), y, console.line(line));
    }
}

void DrawInputLine(int y, const ConsoleClock& clock) {
    int promptColumn = 0;
    if (Con_ShownTimeDisplays() & TIME_BEFORE_PROMPT) {
        SetColor(PROMPT_CLOCK_COLOR);
        SCR_DrawSmallString(ColumnX(0), y, clock.timeString);
        promptColumn = TIME_STAMP_COLUMNS;
    }
    SetColor(COLOR_INDEX_WHITE);
    SCR_DrawSmallChar(ColumnX(promptColumn), y, ']');
    EditLine_DrawSmall(consoleField, ColumnX(promptColumn + 1), y, true, true);
}

bool IsFresh(int line) {
    const int32_t printed = console.notifyTime(line);
    // A time of 0 marks a line that is not to be shown over the game.
    if (printed == 0) return false;
    return conVars.notifyTime->value == FOREVER ||
           static_cast<float>(WrappingSub(cls.realtime, printed)) < conVars.notifyTime->value * 1000;
}

/// Returns the pixel row below the last line.
int DrawNotifyLines() {
    const ScreenRect origin = SCR_AdjustFrom640({conVars.notifyX->value, conVars.notifyY->value});
    const int x = SaturatingCast<int16_t>(origin.x) + ColumnX(0);
    int y = SaturatingCast<int16_t>(origin.y);
    // Stamps are stored as cells at the start of each line, so they are left out by skipping those
    // columns.
    const int firstColumn = conVars.timestamp->enabled() ? TIME_STAMP_COLUMNS : 0;
    const int last = console.current();
    for (int line = std::max(last - conVars.notifyLines->integer + 1, 0); line <= last; ++line) {
        // Skipped before y moves, so an expired line leaves no gap.
        if (!IsFresh(line)) continue;
        DrawCells(x, y, console.line(line).subspan(firstColumn));
        y += consoleFont.charHeight;
    }
    re.SetDrawColor(nullptr);
    return y;
}

}  // namespace

void Con_DrawPanel(float fraction) {
    const int windowHeight = cls.glConfig.vidHeight;
    // A fraction above 1 is held to the window's height.
    const int bottom = std::min(SaturatingCast(static_cast<float>(windowHeight) * fraction), windowHeight);
    if (bottom <= 0) return;
    if (re.FinishScenePass) re.FinishScenePass();

    // Read once, so that both clock displays show the same second.
    const ConsoleClock clock = Con_ReadClock();
    DrawBackground(fraction);
    DrawFooter(bottom, clock);
    DrawText(bottom);
    // A panel sliding shut during a game has already lost the keys and is drawn without its input
    // line.
    if (cls.state == CONNSTATE_DISCONNECTED || Key_IsCaptured(KEYCAPTURE_CONSOLE)) {
        DrawInputLine(bottom - 2 * consoleFont.charHeight, clock);
    }
    re.SetDrawColor(nullptr);
}

void Con_DrawNotify() {
    const bool moduleHasKeys = Key_IsCaptured(KEYCAPTURE_UI | KEYCAPTURE_CGAME);
    // A menu or the cgame holding the keys hides these lines, except during the intermission.
    if (moduleHasKeys && cl.snap.ps.pm_type != PM_INTERMISSION) return;
    const int below = DrawNotifyLines();
    if (moduleHasKeys || !Key_IsCaptured(KEYCAPTURE_CHAT)) return;
    // Turns the pixel row back into a virtual one: a quarter of the way down the window gives a
    // quarter of VIRTUAL_SCREEN_HEIGHT. The lower bound of 1 avoids a division by zero before the
    // window's size is known.
    Con_DrawChatPrompt(below * VIRTUAL_SCREEN_HEIGHT / std::max(cls.glConfig.vidHeight, 1));
}
