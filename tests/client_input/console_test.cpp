// The console's text, as it is dumped and as it is drawn.

#include <map>
#include <regex>

#include "client/console/prompt.h"
#include "client/screen/draw.h"
#include "client/screen/renderer.h"
#include "input_test.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The three handles differ so that DrawPicture can tell glyphs from the panel's own pictures, and
// a test can see which of the two backgrounds was used.
constexpr shaderHandle_t FONT = 1, WHITE = 2, TEXTURE = 3;

/// What a frame drew, with its text in cells of 8 by 16 pixels.
struct Drawn {
    std::map<int, std::string> rows;
    std::map<std::pair<int, int>, FloatRgba> colors;
    std::vector<std::tuple<shaderHandle_t, float, FloatRgba>> pictures;  // With their heights.
};

Drawn drawn;
FloatRgba drawColor;

// Reads the character back from its place in the 16 by 16 font grid. For 'A', t is 4/16 and s is
// 1/16, so 64 + 1 gives 65.
void DrawPicture(float x, float y, float, float height, float s, float t, float, float, shaderHandle_t shader) {
    if (shader != FONT) return void(drawn.pictures.emplace_back(shader, height, drawColor));
    // The sign is checked before the division, because an x of -4 would truncate to column 0 and
    // overwrite a visible cell. Black glyphs leave no trace in rows or colors.
    if (x < 0 || y < 0 || drawColor == COLOR_BLACK) return;
    const int row = static_cast<int>(y) / 16;
    const int column = static_cast<int>(x) / 8;
    std::string& text = drawn.rows[row];
    // Grows a row but never shrinks it, so glyphs may arrive in any order. Cells that nothing was
    // drawn into become spaces.
    text.resize(std::max<std::size_t>(text.size(), column + 1), ' ');
    text[column] = static_cast<char>(t * 256 + s * 16);
    drawn.colors[{row, column}] = drawColor;
}

class ConsoleTest : public InputTest {
protected:
    ConsoleTest() {
        re = {.SetDrawColor = [](const FloatRgba* color) { drawColor = color ? *color : COLOR_WHITE; },
              .DrawStretchPic = DrawPicture};
        cls.charSetShader = FONT;
        cls.whiteShader = WHITE;
        cls.consoleShader = TEXTURE;
        // Stamps and clocks are off unless a test turns them on, and "clear" drops what the setup
        // itself printed.
        RunConsole("con_timestamp 0; con_timedisplay 0; clear");
        Resize(78);
    }

    static void Resize(int columns) {
        // The window is two cells wider than its text, so 78 columns make the usual 640 pixels.
        cls.glConfig.vidWidth = (columns + 2) * 8;
        Con_CheckResize();
    }

    // The placeholders are as long as what they replace, so columns to the right of a clock keep
    // their positions.
    static std::string WithoutClock(const std::string& text) {
        static const std::regex time(R"(\d\d:\d\d:\d\d)");
        static const std::regex date(R"(20\d\d-[01]\d-[0-3]\d)");
        return std::regex_replace(std::regex_replace(text, time, "hh:mm:ss"), date, "yyyy-mm-dd");
    }

    /// The dumped lines, without the empty one that "clear" leaves.
    std::vector<std::string> Lines() {
        RunConsole("condump dump");
        const std::string text = WithoutClock(files.read("dump.txt").value());
        std::vector<std::string> lines;
        // Steps over each line and its two-byte break: "one\r\ntwo\r\n" gives starts 0 and 5, and
        // stops at 10. A last line without a break is taken whole, since substr clamps the huge
        // count.
        for (std::size_t start = text.starts_with("\r\n") ? 2 : 0; start < text.size();
             start += lines.back().size() + 2) {
            lines.push_back(text.substr(start, text.find("\r\n", start) - start));
        }
        return lines;
    }

    // Starts from an empty record, so drawn.colors and drawn.pictures describe the latest frame
    // alone. Read them after the call whose frame they should describe.
    static std::map<int, std::string> Draw() {
        drawn = {};
        Con_DrawConsole();
        for (auto& [row, text] : drawn.rows) text = WithoutClock(text);
        return drawn.rows;
    }

    static std::vector<std::string> DrawnRows() {
        std::vector<std::string> rows;
        for (const auto& [row, text] : Draw()) rows.push_back(text);
        return rows;
    }

    static void Slide(int msec) {
        cls.realFrametime = msec;
        Con_RunConsole();
    }

    static void PrintNumbers(int count) {
        for (int number = 1; number <= count; ++number) Con_AppendText(Com_FormatTemp("%d\n", number));
    }
};

// A return goes back to the line's start and keeps what isn't overwritten, hence "ab345". "foxes"
// wraps whole although a colour code splits it, while the 26 letters can't fit in 20 columns and
// are cut. A line of exactly 20 characters adds no empty one.
TEST_F(ConsoleTest, BreaksLinesLateAndWrapsAtWords) {
    Resize(20);
    for (const char* text : {"one\n", "tw", "^1o^^\n\n", "12345\rab\n", "the quick brown ^2fox^3es jump\n",
                             "a abcdefghijklmnopqrstuvwxyz\n", "exactly twenty chars\n", "last\n"}) {
        Con_AppendText(text);
    }
    EXPECT_THAT(Lines(), ElementsAre("one", "two^^", "", "ab345", "the quick brown", "foxes jump",
                                     "a abcdefghijklmnopqr", "stuvwxyz", "exactly twenty chars", "last"));
}

TEST_F(ConsoleTest, StampsEveryLineEvenInTheNarrowestWindow) {
    RunConsole("con_timestamp 1");
    Resize(20);
    // The stamp and its space take 9 of the 20 columns and leave 11. The ten digits wrap as a
    // word, but with the X the word is 11 long and is split at the edge. The return goes back to
    // just after the stamp.
    Con_AppendText("ab 0123456789\nab 0123456789X\nold\rn\n");
    EXPECT_THAT(Lines(), ElementsAre("hh:mm:ss ab", "hh:mm:ss 0123456789", "hh:mm:ss ab 01234567", "hh:mm:ss 89X",
                                     "hh:mm:ss nld"));
    Con_AppendText("unfinished");
    // However narrow the window, a line keeps room for the stamp and one character, 10 columns in
    // total.
    Resize(1);
    Con_AppendText("yz");
    // The cast to const lets span take the temporary vector, which lives until the whole
    // expression has been checked.
    EXPECT_THAT(std::span(static_cast<const std::vector<std::string>&>(Lines())).last(3),
                ElementsAre("hh:mm:ss u", "hh:mm:ss y", "hh:mm:ss z"));
}

TEST_F(ConsoleTest, KeepsTheNewestLinesThroughOverflowAndResizing) {
    PrintNumbers(1000);
    Con_AppendText("a line that is cut short\n");
    const auto extent = [&] {
        const auto lines = Lines();
        return std::tuple(lines.size(), lines.front(), lines.back());
    };
    // The buffer has 65536 characters, and 65536 / 78 gives 840 lines: the numbers 162 to 1000 and
    // the text line.
    EXPECT_EQ(extent(), std::tuple(840u, "162", "a line that is cut short"));
    Resize(11);
    EXPECT_EQ(extent(), std::tuple(840u, "162", "a line that"));
    // Widening can't bring back characters that the narrow window cut. The width stops at 120
    // columns, so 546 lines remain: 456 to 1000 and the text line.
    Resize(300);
    EXPECT_EQ(extent(), std::tuple(65536u / 120, "456", "a line that"));
    RunConsole("clear");
    EXPECT_THAT(Lines(), IsEmpty());
}

TEST_F(ConsoleTest, FiltersMatchWithoutColoursAndABadOneComplainsOnce) {
    // Routes ordinary prints into the console, so that the complaint about the bad filter and the
    // "echo" reach the buffer under test.
    printHooks.toGameConsole = Con_AppendText;
    RunConsole("con_filter0 \"^spam \\d+\"; con_filter9 (a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)");
    Con_AppendText("spam 1\n");
    // Filters act when text is added, not when it is dumped, so "spam 1" stays. The broken pattern
    // is emptied after its complaint, which keeps the later lines from repeating it.
    RunConsole("con_filter 1; con_filter3 (");
    for (const char* text : {"^1sp^2am 2\n", "no spam 3\n", "abcdefghijk\n"}) Con_AppendText(text);
    RunConsole("con_filter0 \"\"");
    Con_AppendText("spam 4\n");
    RunConsole("cl_noprint 1; echo unseen");
    EXPECT_THAT(Lines(), ElementsAre("spam 1", "Failed to compile con_filter3 at character 1: missing )", "no spam 3",
                                     "spam 4"));
    EXPECT_EQ(Cvar_StringByName("con_filter3"), "");
}

TEST_F(ConsoleTest, DumpsOnlyToHarmlessNames) {
    EXPECT_EQ(RunConsole("condump; condump a.dll; condump a.pk3; condump a.log"),
              "usage: condump <filename>\nCon_Dump_f: Invalid filename extension 'dll'.\n"
              "Con_Dump_f: Invalid filename extension 'pk3'.\nDumped console text to a.log.\n");
    // A name without an extension gets ".txt". This one passes the extension check and fails when
    // the file is opened.
    EXPECT_EQ(RunConsole("condump ../out"), "ERROR: couldn't open ../out.txt.\n");
    // The system would write these into the file before the colon.
    EXPECT_EQ(RunConsole("condump x.dll:; condump a.zvm::x"),
              "Con_Dump_f: Invalid filename extension 'dll'.\nCon_Dump_f: Invalid filename extension 'zvm'.\n");
}

TEST_F(ConsoleTest, TheLatestLinesShowOverTheGameForAWhile) {
    RunConsole("con_timestamp 1");
    PrintNumbers(4);
    cls.realtime += 2999;
    Con_AppendText("5\n");
    EXPECT_THAT(DrawnRows(), ElementsAre(" 3", " 4", " 5"));
    ++cls.realtime;
    EXPECT_THAT(DrawnRows(), ElementsAre(" 5"));
    // A negative time lifts the age limit, so the old 3 and 4 return. The offsets of 16 and 32
    // pixels move the text two columns right and to row 2.
    RunConsole("con_notifyTime -1; con_notifyLines 4; con_notifyX 16; con_notifyY 32");
    Con_AppendText("[skipnotify]6\n");
    EXPECT_EQ(Draw(), (std::map<int, std::string>{{2, "   3"}, {3, "   4"}}));
    EXPECT_EQ(Lines().back(), "hh:mm:ss 6");

    Key_SetCaptureMask(KEYCAPTURE_CGAME);
    EXPECT_THAT(Draw(), IsEmpty());
    cl.snap.ps.pm_type = 5;
    EXPECT_EQ(Draw().size(), 2u);

    Key_SetCaptureMask(0);
    RunConsole("messagemode");
    Type("hi");
    // Setting this bit puts the blinking cursor in its hidden phase. Chat letters are 16 pixels
    // wide, so they land in every second cell.
    cls.realtime |= 256;
    EXPECT_EQ(Draw()[4], " s a y :  h i");
    RunConsole("clearnotify");
    EXPECT_EQ(Draw().size(), 1u);
}

TEST_F(ConsoleTest, ThePanelSlidesToTheHeightThatTheHeldKeyChooses) {
    const auto panelHeight = [] {
        Draw();
        return drawn.pictures.empty() ? 0 : std::get<1>(drawn.pictures[0]);
    };
    Tap({K_CONSOLE});
    // The panel moves three screen heights a second: 100 ms gives 0.3 * 480 = 144. The next step
    // would reach 288 but stops at half the screen, 240. With Ctrl the target is a quarter, 120.
    Slide(100);
    EXPECT_FLOAT_EQ(panelHeight(), 144);
    Slide(100);
    EXPECT_FLOAT_EQ(panelHeight(), 240);
    Tap({K_CONSOLE});
    Slide(1000);
    EXPECT_EQ(panelHeight(), 0);
    Tap({K_CTRL, K_CONSOLE});
    Slide(1000);
    EXPECT_FLOAT_EQ(panelHeight(), 120);

    cls.state = CONNSTATE_DISCONNECTED;
    // Without a connection the console fills the screen and the toggle can't close it. Colour
    // parts are divided by 255 and clamped, so 300 becomes 1 and -4 becomes 0. The missing fourth
    // counts as 0.
    RunConsole("toggleconsole; cl_conColor \"300  51 -4\"");
    EXPECT_EQ(Key_GetCaptureMask(), KEYCAPTURE_CONSOLE);
    Draw();
    EXPECT_EQ(drawn.pictures.at(0), std::tuple(WHITE, 480.0f, FloatRgba{1, 0.2f, 0, 0}));
}

TEST_F(ConsoleTest, ThePanelShowsTextPromptClocksAndProgress) {
    RunConsole("con_timedisplay 3");
    neighbours.downloadStatus = " downloading";
    Con_AppendText("old\n^1red^Yx plain\n");
    Tap({K_CONSOLE});
    Slide(1000);
    Type("^2go");
    cls.realtime = 512;
    // The newline after "go" is the cursor's glyph, character 10, not a line break.
    EXPECT_EQ(Draw(),
              (std::map<int, std::string>{{11, " old"},
                                          {12, " redx plain"},
                                          {13, " hh:mm:ss ]^2go\n" + std::string(44, ' ') + "hh:mm:ss yyyy-mm-dd "},
                                          {14, "  downloading" + std::string(53, ' ') + "Vrel harn2021"}}));
    EXPECT_EQ((drawn.colors[{12, 1}]), (FloatRgba{1, 0, 0, 1}));
    EXPECT_EQ((drawn.colors[{12, 4}]), COLOR_WHITE);
    // Of the 80 cells in the row, 11 go to margin, clock and prompt and 20 to the clocks at the
    // right, which leaves 49.
    EXPECT_EQ(consoleField.widthInChars, 49);

    Con_SetInputColumns(39);
    EXPECT_EQ(consoleField.widthInChars, 39);
    EXPECT_EQ(Draw()[13], " ]^2go\n");
}

TEST_F(ConsoleTest, ScrollingHoldsItsPlaceAndStopsAtBothEnds) {
    PrintNumbers(100);
    Tap({K_CONSOLE});
    Slide(1000);
    const auto after = [](std::initializer_list<int> keys) {
        Tap(keys);
        auto rows = Draw();
        // While the view is scrolled back, row 12 shows carets instead of text, so the newest
        // visible line is in row 11.
        return rows[11] + rows[12].substr(0, 6);
    };
    EXPECT_EQ(after({K_PGDN}), " 99 100");
    EXPECT_EQ(after({K_MWHEELUP}), " 98 ^   ^");
    Con_AppendText("more\n");
    // A page is 12 lines, and 98 - 12 is 86, which shows that the added line did not shift the
    // view.
    EXPECT_EQ(after({K_CTRL, K_PGUP}), " 86 ^   ^");
    EXPECT_EQ(after({K_CTRL, K_HOME}), " 12 ^   ^");
    EXPECT_EQ(after({K_CTRL, K_END}), " 100 more");
}

TEST_F(ConsoleTest, ALongLineScrollsInItsFieldAndNeverBeforeItsStart) {
    Con_SetInputColumns(10);
    Tap({K_CONSOLE});
    Slide(1000);
    // This time hides the cursor, which would otherwise take a cell of the field.
    cls.realtime = 256;
    const auto field = [] { return Draw()[13].substr(2); };
    Type("ab\5");
    EXPECT_EQ(field(), "ab");
    Type("cdefghijkl");
    EXPECT_EQ(field(), "abcdefghi>");

    Type("\3^1abcdefghijkl");
    EXPECT_EQ(field(), "<efghijkl");
    // The colour code has scrolled out of view but still colours the letters after it.
    EXPECT_EQ((drawn.colors[{13, 3}]), (FloatRgba{1, 0, 0, 1}));
    Tap({K_HOME, K_INS});
    cls.realtime = 512;
    // Overstrike mode has its own cursor glyph, character 11, drawn here over the caret of "^1".
    EXPECT_EQ(field(), "\v1abcdefg>");
}

}  // namespace
