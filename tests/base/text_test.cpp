/*
 * Exercises the string layer: formatting into bounded buffers, comparisons, edits in place, paths,
 * numbers, wildcards, info strings and script tokens. The fixture lets a test read back what the
 * library printed and catch its fatal errors. Wildcards and info strings are also compared with
 * simple models, a recursive matcher and a std::map, on random input from fixed seeds, so that a
 * failure repeats.
 */
#include "base/text.h"

#include <map>
#include <random>

#include "base/color_code.h"
#include "base/info_string.h"
#include "base/number.h"
#include "base/path.h"
#include "base/script_tokenizer.h"
#include "base/wildcard.h"
#include "support/core_test.h"

namespace {

using testing::ElementsAre;
using TextTest = CoreTest;

std::string RandomText(std::mt19937& random, std::string_view alphabet, unsigned maxLength) {
    std::string text(random() % (maxLength + 1), ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    return text;
}

TEST_F(TextTest, FormatsAsPrintfDoes) {
    const char unterminated[3]{'a', 'b', 'c'};
    EXPECT_EQ(Com_FormatTemp("%5i|%-5i|%05d|%+i|%u", 42, -42, 42, 7, -1), "   42|-42  |00042|+7|4294967295");
    EXPECT_EQ(Com_FormatTemp("%x|%08X|%i|%c%%", -2, 0xBEEFu, int64_t{1} << 40, 'q'),
              "fffffffe|0000BEEF|1099511627776|q%");
    EXPECT_EQ(Com_FormatTemp("%f|%6.2f|%.*f|%g", 1.5f, 3.14159, 1, 0.25f, 1e-3), "1.500000|  3.14|0.2|0.001");
    // The char array has no terminator, so %s must stop at the array's size. A width of -3 passed
    // through * means three columns, aligned left.
    EXPECT_EQ(Com_FormatTemp("%s|%5s|%-4s|%.2s|%*s", unterminated, "ab", std::string("c"), "xyz", -3, "z"),
              "abc|   ab|c   |xy|z  ");
}

TEST_F(TextTest, BoundedWritesCutAndTerminate) {
    FixedString<4> text;
    // A buffer of 4 holds three characters and the terminator. The result is the length kept, 3,
    // where snprintf would return 10.
    EXPECT_EQ(Com_sprintf(text, "%s", "0123456789"), 3);
    EXPECT_EQ(text, "012");
    EXPECT_EQ(TakeOutput(), "^3Com_sprintf: overflow of 10 in 4\n");
    // The argument views the destination itself, so the text must be complete before the buffer is
    // overwritten.
    Com_sprintf(text, "<%s", text.view().substr(1));
    EXPECT_EQ(text, "<12");

    std::array full{'a', 'b'};
    EXPECT_EQ(ErrorFrom([&] { Zx_strcat(full, "c"); }), FatalError("Zx_strcat: already overflowed"));
    EXPECT_EQ(ErrorFrom([&] { Com_sprintf(text, "%32000s", ""); }), FatalError("Com_sprintf: overflowed bigbuffer"));
    EXPECT_EQ(Com_TruncateMiddle(std::string(63, 'x')).length(), 63u);
    EXPECT_EQ(Com_TruncateMiddle(std::string(32, 'a') + std::string(32, 'z')),
              std::string(28, 'a') + " ... " + std::string(29, 'z'));
}

TEST_F(TextTest, TheTwoComparisonsFoldInOppositeDirections) {
    // '_' lies between the upper and the lower case letters. Folding to lower case compares it
    // with 'a' and puts it first; folding to upper case, as the next line shows, compares it with
    // 'A' and puts it last.
    EXPECT_EQ(Zx_strCompareNoCase("_", "A"), -1);
    EXPECT_EQ(Zx_strnCompareNoCase("_", "a", 9), 1);
    EXPECT_EQ(Zx_strCompareNoCase("a\xE9", "A"), 1);
    EXPECT_EQ(Zx_strnCompareNoCase("a\xE9", "A", 9), -1);
    EXPECT_EQ(Zx_strnCompareNoCase("abX", "ABy", 2), 0);

    std::vector<std::string> names{"ab", "abc", "b", "a", "c"};
    Com_SortStringList(names, false);
    EXPECT_THAT(names, ElementsAre("c", "b", "ab", "abc", "a"));
}

TEST_F(TextTest, EditsInPlace) {
    FixedString<10> text("a-a-a");
    // Nine characters fit. Two replacements grow the text from 5 to 7 and then to 9; a third would
    // need 11, so it is not made and not counted.
    EXPECT_EQ(Zx_strReplaceAll("a", "aaa", text), 2);
    EXPECT_EQ(text, "aaa-aaa-a");
    EXPECT_EQ(Zx_strReplaceAll("aa", "", text), 2);
    EXPECT_EQ(Zx_strReplaceAll("", "x", text), 0);
    EXPECT_EQ(text, "a-a-a");

    FixedString<32> coloured("^1a^^2\x01z^\n^");
    FixedString<32> copy = coloured;
    EXPECT_EQ(Zx_strStripColors(copy), "a^\x01z^\n^");
    EXPECT_EQ(Zx_strCleanPrintable(coloured), "a^z^^");

    std::array<std::string_view, 3> fields;
    EXPECT_EQ(Com_FieldSplit(" a, b ,c,d", fields, ','), 3);
    EXPECT_THAT(fields, ElementsAre("a", "b ", "c"));
    // Runs of spaces count as one separator and a trailing one adds no field. The third entry, "c"
    // from the call before, must be emptied.
    EXPECT_EQ(Com_FieldSplit("1   2 ", fields, ' '), 2);
    EXPECT_THAT(fields, ElementsAre("1", "2", ""));
}

TEST_F(TextTest, ControlCharactersAreEscapedWholeOrNotAtAll) {
    EXPECT_EQ(Com_EscapeControls("^1a\tb\r\n\x1b[2K\x7f\x01\x1f ~\x80"), "^1a\\tb\\r\\n\\x1b[2K\\x7f\\x01\\x1f ~\x80");
    // Seven characters fit: 1 for the letter, 4 for \x1b and 2 for \n. The next escape needs 4
    // more and is left out whole.
    EXPECT_EQ(Com_EscapeControls<8>("a\x1b\n\x7f"), "a\\x1b\\n");
    EXPECT_EQ(Com_EscapeControls<8>("abcdef\n"), "abcdef");
}

TEST_F(TextTest, PathsAndNumbers) {
    EXPECT_EQ(Com_PathExt("a.b/c"), "");
    EXPECT_EQ(Com_PathExt("a/b.tar.gz"), "gz");
    EXPECT_EQ(Com_HashName("MAPS\\Yard.bsp", 1024), Com_HashName("maps/yard", 1024));
    EXPECT_EQ(Com_HashName("ab", 1 << 16), 9895u ^ 9);
    for (const char* name : {"x.DLL", "lib.so.6", "vm/ui.zvm"}) EXPECT_TRUE(Com_NamesCode(name)) << name;
    for (const char* name : {"dll", "x.so.12", "x.dll.txt", ""}) EXPECT_FALSE(Com_NamesCode(name)) << name;

    EXPECT_EQ(ParseInt(" -2147483648x"), INT32_MIN);
    EXPECT_EQ(Zx_atofFinite("1e39") + Zx_atofFinite("nan"), 0);
    EXPECT_EQ(SaturatingCast(3e9), INT32_MAX);
    EXPECT_EQ(SaturatingCast(-3e9), INT32_MIN);
    EXPECT_EQ(SaturatingCast(std::nan("")), 0);
    EXPECT_FALSE(Zx_isIntegral(2147483648.0f));
}

bool MatchesByBruteForce(std::string_view pattern, std::string_view text) {
    if (pattern.empty()) return text.empty();
    // A star first tries to match nothing. Otherwise it takes one character and stays in the
    // pattern, since the offset in the last line is 0 for a star and 1 for anything else. Each
    // call shortens the pattern or the text, so the recursion ends.
    if (pattern[0] == '*' && MatchesByBruteForce(pattern.substr(1), text)) return true;
    if (text.empty() || !(Contains("*?", pattern[0]) || std::tolower(pattern[0]) == std::tolower(text[0])))
        return false;
    return MatchesByBruteForce(pattern.substr(pattern[0] != '*'), text.substr(1));
}

TEST_F(TextTest, WildcardsAgreeWithBruteForce) {
    std::mt19937 random(1);
    for (int i = 0; i < 20000; ++i) {
        const std::string pattern = RandomText(random, "aAb*?", 6);
        const std::string text = RandomText(random, "abB", 7);
        ASSERT_EQ(Com_WildcardMatch(pattern, text), MatchesByBruteForce(pattern, text)) << pattern << " " << text;
        // A filter need only match the beginning of the text, which is the same as a wildcard
        // pattern with a star added.
        ASSERT_EQ(Com_FilterMatch(pattern, text), MatchesByBruteForce(pattern + '*', text)) << pattern << " " << text;
    }
    EXPECT_TRUE(Com_FilterMatch("r_[a-c_]x", "R_Bxyz"));
    EXPECT_FALSE(Com_FilterMatch("r_[a-c_]x", "r_dx"));
    EXPECT_TRUE(Com_FilterMatch("[a]]b", "]b"));
    EXPECT_FALSE(Com_WildcardMatch("[a]", "a"));
    EXPECT_TRUE(Com_PathPatternMatch("maps/*.bsp", "maps\\yard.bsp"));
}

TEST_F(TextTest, InfoStringsAgreeWithAMap) {
    std::mt19937 random(2);
    FixedString<24> info;
    std::map<std::string, std::string> model;
    for (int i = 0; i < 3000; ++i) {
        const std::string key = "k" + RandomText(random, "ab", 2);
        const std::string value = RandomText(random, "kab", 5);
        // The old pair goes before the room is counted, so a replacement may use its space, and a
        // value that does not fit still loses the old one. Each pair costs two separators on top
        // of its text.
        model.erase(key);
        std::size_t length = key.size() + value.size() + 2;
        for (const auto& pair : model) length += pair.first.size() + pair.second.size() + 2;
        const bool fits = length <= info.capacity();
        if (fits && !value.empty()) model[key] = value;

        ASSERT_EQ(Info_SetValueForKey(info, "K" + key.substr(1), value), fits || value.empty());
        ASSERT_EQ(Info_ValueForKey(info, key), fits ? value : "");
        for (const auto& pair : model) ASSERT_EQ(Info_ValueForKey(info, pair.first), pair.second);
    }
}

TEST_F(TextTest, InfoStringsKeepNoForgedPair) {
    InfoString info("\\ip\\1.1.1.1\\name\\ip\\IP\\2.2.2.2");
    // Works on a copy, so the original stays for the lines below. Both pairs named ip, in either
    // case, take 11 characters each; the value "ip" of the key name must not be taken for a key.
    EXPECT_EQ(Info_DeleteKey(InfoString(info), "ip"), 22);
    EXPECT_FALSE(Info_SetValueForKey(info, "name", "x\\ip\\forged"));
    EXPECT_FALSE(Info_SetValueForKey(info, "a;b", "x"));
    EXPECT_FALSE(Info_SetValueForKey(info, "password", "open;sesame"));
    EXPECT_EQ(TakeOutput(),
              "^3Invalid value name for key 'name'\n^3Invalid key name: 'a;b'\n"
              "^3Invalid value name for key 'password'\n");  // A value may be a secret.
    EXPECT_TRUE(Info_SetValueForKey(info, "ip", Info_ValueForKey(info, "ip").substr(2)));
    EXPECT_EQ(info, "\\name\\ip\\ip\\1.1.1");
}

TEST_F(TextTest, PlainTokensAndTheirLines) {
    comParseState state = Com_ParseBegin("demo", "one//word /* a\nb */ \"two\nlines\"\"\" // end\n { x { } } after");
    EXPECT_EQ(Com_ScanToken(state), "one//word");
    EXPECT_EQ(Com_ScanTokenEx(state, false), "two\nlines");
    Com_ParseReportError(state, "bad %s", "thing");
    EXPECT_EQ(TakeOutput(), "ERROR: demo, line 2: bad thing\n");
    EXPECT_EQ(Com_ScanToken(state), "");
    EXPECT_EQ(Com_ScanTokenEx(state, false), "");
    EXPECT_FALSE(state.ended);
    EXPECT_TRUE(Com_SkipBlock(state, 0));
    EXPECT_EQ(Com_ScanToken(state), "after");
    EXPECT_EQ(Com_TokenLine(state), 4);
    EXPECT_FALSE(Com_SkipBlock(state, 1));
}

TEST_F(TextTest, TypedTokens) {
    comParseState state = Com_ParseBegin("", "a.b/c<=-1&&!$x@y\r\n(\"q\" /**/ / *\r|| /* open");
    std::string read;
    while (!state.ended) {
        const std::string_view token = Com_ScanTypedToken(state, false);
        read += Com_FormatTemp("%s:%i ", token, state.tokenKind);
    }
    // A line break gives an empty token of kind 14, once for \r\n and once for a lone \r. The
    // unclosed comment runs to the end, which gives the last empty token, of kind 15.
    EXPECT_EQ(read, "a.b/c:1 <=:8 -1:1 &&:11 !:0 $x:1 @y:1 :14 (:12 q:2 /:0 *:9 :14 ||:10 :15 ");
    EXPECT_EQ(state.currentLine, 3);

    FixedString<64> script("  a \t b // c\r\n\n \"x  // y\" /* z */ d \n/* open");
    EXPECT_EQ(Com_CompactScript(script), 16);
    EXPECT_EQ(script, " a b\n\"x  // y\" d");
    EXPECT_EQ(Com_ParseHexLiteral("0x1F"), 31u);
    // The and of the three is all ones only if each of them is, so one comparison shows that every
    // malformed literal gives the error value.
    EXPECT_EQ(Com_ParseHexLiteral("0X1F") & Com_ParseHexLiteral("0x") & Com_ParseHexLiteral("0x1g"), 0xFFFFFFFF);
}

}  // namespace
