// The script reader from the bottom up: lexer, precompiler, expressions, handles and structures.
#include "base/text.h"
#include "botlib/fixtures/bot_test.h"
#include "botlib/script/precompiler.h"
#include "botlib/script/structure.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

/// A script, the texts of the tokens read until the first failure, and the messages without their file and line.
struct Case {
    std::string script;
    std::string tokens;
    // Left out in a case, this is empty and demands that nothing was reported.
    std::string messages;
};

std::string Repeated(std::string_view text, int count) {
    std::string all;
    while (count-- > 0) all += text;
    return all;
}

// The input is taken by value, so reading does not advance the caller's source, and a const one
// can be read too. The end of the text and an error both stop the loop and look alike here, which
// is why callers check the messages as well.
template <typename Input>
std::string ReadAll(Input input, std::optional<scriptToken_t> (*read)(Input&)) {
    std::string texts;
    while (const auto token = read(input)) texts += (texts.empty() ? "" : " ") + token->text;
    return texts;
}

class BotScript : public BotTest {
protected:
    std::string lex(std::string_view text, int flags = 0) {
        scriptText_t script = Lex_LoadScriptMemory(text, "text");
        Lex_SetScriptFlags(script, flags);
        return ReadAll(script, Lex_ReadToken);
    }

    precompSource_t open(std::string_view text) {
        // Each call replaces the one main.c, so a test that needs several files puts the others
        // into host.files itself.
        host.files["botfiles/main.c"] = text;
        return Precomp_LoadBotFile("main.c").value();
    }

    std::string precompile(std::string_view text) { return ReadAll(open(text), Precomp_ReadToken); }

    /// Such as "Warning: one | Error: two".
    std::string takeMessages() {
        const std::string output = host.takeOutput();
        std::string messages;
        for (std::string_view rest = output; !rest.empty();) {
            std::string_view line = TakeUntil(rest, '\n');
            ((messages += messages.empty() ? "" : " | ") += TakeUntil(line, ':')) += ':';
            TakeUntil(line, ':');
            messages += line;
        }
        return messages;
    }

    void expectPrecompiled(std::initializer_list<Case> cases) {
        for (const Case& test : cases) {
            EXPECT_EQ(precompile(test.script), test.tokens) << test.script;
            // Taking the messages after each script also empties the output, so one case cannot
            // spill into the next.
            EXPECT_EQ(takeMessages(), test.messages) << test.script;
        }
    }
};

TEST_F(BotScript, TheLexerSplitsText) {
    // The longest punctuation wins, so >>> splits into >> and >. The bytes A0 and 01 separate
    // tokens like blanks, and the l of 9lives is used up as a number suffix. Neighbouring strings
    // join across comments and line ends, but not with text in single quotes. The digits of \065
    // are decimal, giving an A, and \x4g takes the g as a digit worth 16: 4 * 16 + 16 = 80, a P.
    // Values above 255 become FF with a warning.
    const Case cases[] = {
        {"a>>=b a->b a>>>b ....5 .*", "a >>= b a -> b a >> > b ... .5 .*"},
        {"_a1\xA0z\x01y 9lives", "_a1 z y 9 ives"},
        {"a // b\nc /* d\n*/ e /*/ f */ g / h /* i", "a c e g / h"},
        {std::string("a\0b", 3), "a"},
        {"\"a\" /* */\n \"b\" 'c' 'd' \"e\"", "\"ab\" 'cd' \"e\""},
        {R"("\\\n\r\t\v\b\f\a\'\"\?")", "\"\\\n\r\t\v\b\f\a'\"?\""},
        {R"("\x41 \065 \x4g")", "\"A A P\""},
        {R"("\300 \x100000041")", "\"\xFF \xFF\"",
         "Warning: too large value in escape character | Warning: too large value in escape character"},
        {R"("a\qb" c)", "\"a c", "Error: unknown escape char"},
        {"a \"b", "a", "Error: missing trailing quote"},
        {"\"b\\", "", "Error: unknown escape char | Error: missing trailing quote"},
        {"\"b\nc\"", "", "Error: newline inside string \"b"},
        {"a @ b", "a", "Error: can't read token"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(lex(test.script), test.tokens) << test.script;
        EXPECT_EQ(takeMessages(), test.messages) << test.script;
    }
}

TEST_F(BotScript, TheLexerObeysItsFlags) {
    // Without escapes the backslash is an ordinary character, so the first string ends at the
    // quote right after it.
    EXPECT_EQ(lex(R"("a\" "b\n")", SCRIPT_NOSTRINGJOIN | SCRIPT_NOESCAPES), R"("a\" "b\n")");
    // The two flags are independent: here the @ fails silently while the warning still comes
    // through, and below it is the other way round.
    lex(R"("\999" @)", SCRIPT_NOERRORS);
    EXPECT_EQ(host.takeOutput(), "Warning: file text, line 1: too large value in escape character\n");
    lex("\"\\999\"\n\n@", SCRIPT_NOWARNINGS);
    EXPECT_EQ(host.takeOutput(), "Error: file text, line 3: can't read token\n");
}

TEST_F(BotScript, EachKindOfTokenHasALongest) {
    // Names and numbers may have 1023 characters with their prefix, as in 1 + 1022 or 2 + 1021. A
    // string stops one short of that, at 1020 characters and two quotes.
    const struct {
        std::string opening;
        int longest;
        std::string closing;
        std::string kind;
    } cases[] = {{"\"", 1020, "\"", "string"},
                 {"a", 1022, "", "name"},
                 {"", 1022, "", "number"},
                 {"0x", 1021, "", "hexadecimal number"},
                 {"0b", 1021, "", "binary number"}};
    for (const auto& test : cases) {
        const std::string longest = test.opening + Repeated("1", test.longest);
        EXPECT_EQ(lex(longest + test.closing), longest + test.closing);
        EXPECT_EQ(lex(longest + "1" + test.closing), "");
        EXPECT_EQ(takeMessages(), "Error: " + test.kind + " longer than MAX_TOKEN = 1024");
    }
}

TEST_F(BotScript, NumbersCarryTheirFormAndValue) {
    // A leading zero means octal, unless a digit such as the 9 of 019 makes the number decimal.
    // With a point the octal flag stays, but the digits count as decimal, so 010.75 has the
    // integer 10. A whole number wraps, 4294967297 becoming 1, whereas the integer of a float
    // stops at UINT32_MAX. A second point stays in the text but ends the value, and an exponent is
    // not read.
    const struct {
        const char* script;
        const char* text;
        int32_t flags;
        uint32_t integer;
        float real;
    } cases[] = {
        {"0x1F", "0x1F", NUMBER_HEX | NUMBER_INTEGER, 31, 31},
        {"0B1012", "0B101", NUMBER_BINARY | NUMBER_INTEGER, 5, 5},
        {"017", "017", NUMBER_OCTAL | NUMBER_INTEGER, 15, 15},
        {"019", "019", NUMBER_DECIMAL | NUMBER_INTEGER, 19, 19},
        {"4294967297", "4294967297", NUMBER_DECIMAL | NUMBER_INTEGER, 1, 1},
        {"10uL", "10", NUMBER_DECIMAL | NUMBER_INTEGER | NUMBER_UNSIGNED | NUMBER_LONG, 10, 10},
        {"0.5", "0.5", NUMBER_OCTAL | NUMBER_FLOAT, 0, 0.5f},
        {"010.75Lu", "010.75", NUMBER_OCTAL | NUMBER_FLOAT | NUMBER_LONG, 10, 10.75f},
        {"1.5.9e3", "1.5.9", NUMBER_DECIMAL | NUMBER_FLOAT, 1, 1.5f},
        {"99999999999.", "99999999999.", NUMBER_DECIMAL | NUMBER_FLOAT, UINT32_MAX, 1e11f},
    };
    for (const auto& test : cases) {
        scriptText_t script = Lex_LoadScriptMemory(test.script, "text");
        const scriptToken_t token = Lex_ExpectTokenType(script, TOKEN_NUMBER).value();
        EXPECT_EQ(std::tie(token.text, token.subtype, token.intValue, token.floatValue),
                  std::tie(test.text, test.flags, test.integer, test.real));
    }
}

TEST_F(BotScript, PunctuationsHaveTheNumbersThatModulesKnow) {
    // The order of this text is the numbering: the first entry is 1 and the last, $, is 52.
    // Modules compare these numbers, so an entry put in the middle would shift those behind it.
    scriptText_t script = Lex_LoadScriptMemory(
        ">>= <<= ... ## && || >= <= == != *= /= %= += -= ++ -- &= |= ^= >> << -> :: .* "
        "* / % + - = & | ^ ~ ! > < . , ; : ? ( ) { } [ ] \\ # $",
        "text");
    for (int number = 1; number <= 52; ++number) EXPECT_TRUE(Lex_ExpectTokenType(script, TOKEN_PUNCTUATION, number));
    EXPECT_TRUE(Lex_EndOfScript(script));
}

TEST_F(BotScript, TokensKnowTheirLinesAndCanBeUnread) {
    scriptText_t script = Lex_LoadScriptMemory("\"a\" // b\n/*\n*/ c", "text");
    const scriptToken_t first = Lex_ReadToken(script).value();
    EXPECT_EQ(script.line, 1);
    Lex_UnreadToken(script, first);
    EXPECT_EQ(Lex_ReadToken(script)->text, "\"a\"");
    const scriptToken_t second = Lex_ReadToken(script).value();
    EXPECT_EQ(second.line, 3);
    // The count starts from the string's line, and the unreading in between has not disturbed it.
    EXPECT_EQ(second.linesCrossed, 2);
}

TEST_F(BotScript, AgreesWithTheCPreprocessorOnTheirCommonLanguage) {
    static constexpr std::pair<std::string_view, std::string_view> CASES[] = {
#include "cpp_cases.inc"
    };
    for (const auto& [script, preprocessed] : CASES) {
        // The expected text goes through the lexer too, so the tokens have to agree but the
        // spacing and line breaks do not.
        EXPECT_EQ(precompile(script), lex(preprocessed)) << script;
        EXPECT_EQ(host.takeOutput(), "") << script;
    }
}

// Stored scripts rely on these results, so bringing one closer to C would change what such a
// script means. An #elif that holds is read even after a branch was taken, and #error and a nested
// #if act inside a skipped part. Strings there still join with those around them. A macro argument
// ends at the first closing parenthesis, and opening ones inside it are dropped.
TEST_F(BotScript, DiffersFromTheCPreprocessorWhereStoredScriptsCountOnIt) {
    // Expressions work from the left. In !~0 the ! goes first, so 0 becomes 1 and then ~1 = -2.
    // The chained condition reads as (1 ? 2 : 0) ? 3 : 4 and gives 3, where C gives 2. A shift by
    // 33 counts as one by 1. Both sides of && are evaluated, so the division by zero is an error
    // although the left side is 0.
    expectPrecompiled({
        {"#if 1\na\n#elif 1\nb\n#endif", "a b"},
        {"#if 1\na\n#elif 0\nb\n#else\nc\n#endif", "a c"},
        {"#if 0\n#error stop\n#endif\na", "", "Error: #error directive: stop"},
        {"#if 0\n#if X\n#endif\n#endif\na", "", "Error: can't evaluate X, not defined"},
        {"#if 0\n\"a\"\n#endif\n\"b\"", "\"ab\""},
        {"\"a\"\n#if 0\nx \"b\" y\n#endif\nz", "\"ab\" z"},
        {"#define F(x) x\nF((1))", "1 )"},
        {"#define F(x) <x>\nF(g(1, 2) + 3)", "< g 1 , 2 > + 3 )"},
        {"#define F() a\nF()", "a ( )"},
        {"#define F(x) #x\nF(a + b)", "\"a+b\""},
        {"#define F(x) \"a\" ## x\nF(\"b\")", "\"ab\""},
        {"#define A 1 A 2\nA", "1 2", "Error: recursive define (removed recursion)"},
        {"a #define B b\nB", "a b"},
        {"#eval !~0", "- 2"},
        {"#eval 1 ? 2 : 0 ? 3 : 4", "3"},
        {"#eval 1 << 33", "2"},
        {"#eval 0 && 1 / 0", "", "Error: divide by zero in #if/#elif"},
    });
}

TEST_F(BotScript, ReportsMalformedDirectives) {
    expectPrecompiled({
        {"a #", "a", "Error: found # without name"},
        {"#\ndefine", "", "Error: found # at end of line"},
        {"#include_next", "", "Error: unknown precompiler directive include_next"},
        {"$", "", "Error: found $ without name"},
        {"$\nevalint(1)", "", "Error: found $ at end of line"},
        {"$eval(1)", "", "Error: unknown precompiler directive eval"},
        {"#line 4\na", "", "Error: #line directive not supported"},
        {"#pragma once \\\n more\na", "a", "Warning: #pragma directive not supported"},
        {"#ifndef\nA", "", "Error: #ifdef without name"},
        {"#ifdef 1", "", "Error: expected name after #ifdef, found 1"},
        {"#undef\nA", "", "Error: undef without name"},
        {"#undef 1", "", "Error: expected name, found 1"},
        {"#else", "", "Error: misplaced #else"},
        {"#endif", "", "Error: misplaced #endif"},
        {"#elif 1", "", "Error: misplaced #elif"},
        {"#if 1\n#else\n#elif 1", "", "Error: misplaced #elif"},
        {"#if 1\n#else\n#else", "", "Error: #else after #else"},
        {"#if 1\na\n#if 0\nb", "a", "Warning: missing #endif | Warning: missing #endif"},
    });
}

TEST_F(BotScript, ReportsMalformedDefinesAndUses) {
    // The list runs from p0 to p127, exactly the 128 parameters allowed. One more is refused both
    // in a define and in a use.
    std::string parameters = "p0";
    for (int index = 1; index < 128; ++index) parameters += ",p" + std::to_string(index);
    // Too few arguments leave the missing ones empty and reading goes on, whereas one argument too
    // many ends the source, though it is called a warning. Quoting 1022 characters fails because
    // the two quotes bring them to 1024.
    expectPrecompiled({
        {"#define\nA", "", "Error: #define without name"},
        {"#define 1", "", "Error: expected name after #define, found 1"},
        {"#define A 1\n#define A 2\nA", "2", "Warning: redefinition of A"},
        {"#define F(a,\nb)", "", "Error: expected define parameter"},
        {"#define F(a,)", "", "Error: invalid define parameter"},
        {"#define F(a, a)", "", "Error: two the same define parameters"},
        {"#define F(a\n)", "", "Error: define parameters not terminated"},
        {"#define F(a b)", "", "Error: define not terminated"},
        {"#define A ## b", "", "Error: define with misplaced ##"},
        {"#define A b ##", "", "Error: define with misplaced ##"},
        {"#define F(a) a\nF", "", "Error: define F missing parms"},
        {"#define F(a) a\nF 1", "", "Error: define F missing parms"},
        {"#define F(a) a\nF(1", "", "Error: define F incomplete"},
        {"#define F(a) a\nF(1, 2)", "", "Warning: define F has too many parms"},
        {"#define F(a, b) a b ;\nF(1) F(, 2)", "1 ; 2 ;", "Warning: too few define parms | Warning: too many comma's"},
        {"#define F(" + parameters + ") p127\nF(" + parameters + ")", "p127"},
        {"#define F(" + parameters + ")\nF(" + parameters + ",1)", "", "Error: define F with too many parms"},
        {"#define F(" + parameters + ",q)\nF(1)", "", "Error: define with more than 128 parameters"},
        {"#define F(a) # b\nF(1)", "b", "Warning: stringizing operator without define parameter"},
        {"#define F(a) #a\nF(" + Repeated("x", 1022) + ")", "", "Error: can't stringize tokens"},
        {"#define F(a) a ## x\nF(1)", "", "Error: can't merge 1 with x"},
    });
    // Merging 512 and 512 characters gives 1024, which is too long. The name in the message is
    // long as well, so just its beginning is compared.
    EXPECT_EQ(precompile("#define F(a) a ## a\nF(" + Repeated("x", 512) + ")"), "");
    EXPECT_THAT(takeMessages(), HasSubstr("Error: can't merge xxx"));
}

TEST_F(BotScript, JoinsStringsUpToALimitWithoutRecursing) {
    // Two of these make 1020 characters, the longest string there is, and the "y" is one too many.
    const std::string half = "#define S \"" + Repeated("x", 510) + "\"\n";
    // The 50000 empty strings collapse into one. Joining them by a call within a call would go
    // that deep on the stack, so it has to be a loop. The skipped strings come to 1600 characters
    // together, which must not count towards the limit.
    expectPrecompiled({
        {half + "S S", '"' + Repeated("x", 1020) + '"'},
        {half + "S S \"y\"", "", "Error: string longer than MAX_TOKEN 1024"},
        {"#define E \"\"\n" + Repeated("E ", 50000) + "a", "\"\" a"},
        {"#if 0\n" + Repeated("name \"a skipped string\"\n", 100) + "#endif\na", "a"},
    });
}

TEST_F(BotScript, EndlessExpansionEndsTheSource) {
    // Each level uses the one below twice, so D40 stands for 2^40 uses of an empty D0 and would
    // run practically forever without yielding a token. D10 needs 1024 of them, which is within
    // the limit.
    std::string doubling = "#define D0\n";
    for (int level = 1; level <= 40; ++level)
        doubling += Formatted<64>("#define D%d D%d D%d\n", level, level - 1, level - 1);
    const std::string scripts[] = {
        "#define A B\n#define B A\nA",
        "#define A x B\n#define B A\nA",
        "#define A B\n#define B A\n\"text\" A",
        "#define A B\n#define B A\n#if A\n#endif",
        "#define F(x) G(x x)\n#define G(x) F(x)\nF(1)",
        doubling + "D40",
    };
    for (const std::string& script : scripts) {
        // The scripts that produce something before the limit produce x. The text "after" must not
        // appear, since the error ends the whole source and not just the expansion.
        precompSource_t source = open(script + "\nafter");
        while (const auto token = Precomp_ReadToken(source)) ASSERT_EQ(token->text, "x") << script;
        // Reading again after the failure has to fail too, rather than go on behind the macro.
        EXPECT_FALSE(Precomp_ReadToken(source)) << script;
        EXPECT_THAT(takeMessages(), testing::StartsWith("Error: out of token space expanding")) << script;
    }
    // The limit is for each use, not for the file.
    expectPrecompiled({{doubling + Repeated("D10 ", 20) + "after", "after"}});
}

TEST_F(BotScript, IncludesFiles) {
    host.files["botfiles/sub/a.h"] = "#define A 1\nin";
    // The #if opened here stays open to the end of the file. It is closed there with a warning, so
    // the text after the #include is read. In the same way the #endif of close.h cannot close an
    // #if of the file that includes it.
    host.files["botfiles/open.h"] = "#if 0\nhidden";
    host.files["botfiles/close.h"] = "#endif\n";
    host.files["botfiles/broken.h"] = "good @ lost";
    // The name differs from main.c in case, yet it is recognised as the file being read and
    // refused.
    host.files["botfiles/loop.h"] = "#include \"MAIN.C\"\nloop";
    expectPrecompiled({
        {"#include \"sub//\\\\a.h\"\nA", "in 1"},
        {"#include <sub/a.h> A", "in 1"},
        {"#include <loop.h\nafter", "after loop",
         "Warning: #include missing trailing > | Error: MAIN.C recursively included"},
        {"#include \"open.h\"\nafter", "after", "Warning: missing #endif"},
        {"#ifndef A\n#include \"close.h\"\n", "", "Error: misplaced #endif"},
        {"#include \"sub/none.h\"\nafter", "", "Error: file sub\\none.h not found"},
        {"#include\n\"open.h\"", "", "Error: #include without file name"},
        {"#include open", "", "Error: #include without file name"},
        {"#include <>", "", "Error: #include without file name between < >"},
    });
    // An error inside an included file ends that file alone, so "lost" is dropped and "after"
    // still comes. Each message names the file and line where it arose.
    EXPECT_EQ(precompile("\n\n#include \"broken.h\"\nafter @"), "good after");
    EXPECT_EQ(host.takeOutput(),
              "Error: file broken.h, line 1: can't read token\nError: file main.c, line 4: can't read token\n");
    EXPECT_FALSE(Precomp_LoadBotFile("none.c"));
    EXPECT_EQ(host.takeOutput(), "Error: counldn't load none.c\n");
}

TEST_F(BotScript, IncludesThatMultiplyEndTheSource) {
    for (int level = 0; level < 40; ++level) {
        // Each file includes the next one twice, so the nesting is just 41 deep while the number
        // of includes would double 40 times over. A limit on depth would not stop that, but the
        // one on the total does.
        host.files["botfiles/" + std::to_string(level)] = Repeated(Formatted<32>("#include \"%d\"\n", level + 1), 2);
    }
    host.files["botfiles/40"] = "";
    expectPrecompiled({{"#include \"0\"\nafter", "", "Error: more than 4096 includes"}});
}

TEST_F(BotScript, EvaluatesExpressions) {
    // A negative result comes out as two tokens, a minus sign and a number, and floats are written
    // with two decimals. An integer expression cuts its operands first, so 2.9 * 2 is 2 * 2 = 4.
    // Arithmetic wraps at 32 bits: 2147483647 + 2 gives -2147483647, and the smallest integer
    // divided by -1 gives itself. The last row has 64 values, the most an expression can hold.
    expectPrecompiled({
        {"#eval 10 - 4 - 3\nnext", "3 next"},
        {"#eval -5 / 2\n#evalfloat -5 / 2", "- 2 - 2.50"},
        {"#eval 4 - - 2", "6"},
        {"#eval 2.9 * 2", "4"},
        {"a $evalint((1 +\n 2) * 3) b", "a 9 b"},
        {"#define HALF(x) $evalfloat(x / 2)\nHALF(3) HALF(-1)", "1.50 - 0.50"},
        {"$evalfloat(1 / 0.5) $evalfloat(0.5 ? 1.25 : 2) $evalfloat(!0.5) $evalfloat(0.2 < 0.3 && 0.1)",
         "2.00 1.25 0.00 1.00"},
        {"$evalint(6 / (0 | 2)) $evalint(6 / ~0) $evalint(6 / (0 ? 0 : 3))", "3 - 6 2"},
        {"$evalint(-2147483648 / -1) $evalint(-2147483648 % -1)", "- 2147483648 0"},
        {"$evalint(2147483647 + 2) $evalint(65536 * 65536) $evalint(-8 >> 1)", "- 2147483647 0 - 4"},
        {"#eval 1" + Repeated("+1", 63), "64"},
    });
}

TEST_F(BotScript, AnEvaluatedNumberHasItsValues) {
    precompSource_t source = open("$evalint(-7) $evalfloat(10 / 3)");
    // Number 30 is the minus sign, which a reader has to take by itself. The number behind it is a
    // positive 7.
    EXPECT_TRUE(Precomp_ExpectTokenType(source, TOKEN_PUNCTUATION, 30));
    EXPECT_EQ(Precomp_ExpectTokenType(source, TOKEN_NUMBER, NUMBER_DECIMAL | NUMBER_LONG | NUMBER_INTEGER)->floatValue,
              7);
    const auto third =
        Precomp_ExpectTokenType(source, TOKEN_NUMBER, NUMBER_DECIMAL | NUMBER_LONG | NUMBER_FLOAT).value();
    EXPECT_EQ(third.intValue, 3u);
    // The value keeps its full precision and is not read back from the two decimals of the text.
    EXPECT_EQ(third.floatValue, 10.0f / 3);
}

TEST_F(BotScript, RefusesMalformedExpressions) {
    // Dividing by 0.5 counts as dividing by zero here, because #if works with integers and cuts it
    // to 0. The last rows go past the limits: 65 values, one more than the sum that still works,
    // 65 operators and 5000 tokens.
    const std::pair<std::string, std::string> cases[] = {
        {"#if\n1", "no value after #if/#elif"},
        {"#if 'a'", "can't evaluate 'a'"},
        {"$evalint", "no leading ( after $evalint/$evalfloat"},
        {"$evalint(", "nothing to evaluate"},
        {"$evalint()", "trailing operator in #if/#elif"},
        {"#if 1 +", "trailing operator in #if/#elif"},
        {"#if 1 2", "syntax error in #if/#elif"},
        {"#if -defined A", "syntax error in #if/#elif"},
        {"#if defined()", "defined without name in #if/#elif"},
        {"#if defined(A", "defined without ) in #if/#elif"},
        {"#if 4 - - (2)", "misplaced minus sign in #if/#elif"},
        {"#if (1", "too many ( in #if/#elif"},
        {"#if 1)", "too many ) in #if/#elsif"},
        {"#evalfloat 5 % 2", "illigal operator % on floating point operands"},
        {"#if 1 ! 2", "! or ~ after value in #if/#elif"},
        {"#if 1 * + 2", "operator + after operator in #if/#elif"},
        {"#if ++ 1", "++ or -- used in #if/#elif"},
        {"#if 1 -- 1", "++ or -- used in #if/#elif"},
        {"#if 1 = 1", "invalid operator = in #if/#elif"},
        {"#if 1 / 0.5", "divide by zero in #if/#elif"},
        {"#if 1 % 0", "divide by zero in #if/#elif"},
        {"#evalfloat 1 / 0", "divide by zero in #if/#elif"},
        {"#if 1 ? 2 : (1 ? 3 : 4)", "? after ? in #if/#elif"},
        {"#if 1 : 2", ": without ? in #if/#elif"},
        {"#if 1" + Repeated("+1", 64), "out of value space"},
        {"#if " + Repeated("! ", 65) + "1", "out of operator space"},
        {"#if " + Repeated("(", 5000), "out of token space"},
    };
    // A bad expression ends the source, so besides the one message no token may come out.
    for (const auto& [script, message] : cases) expectPrecompiled({{script, "", "Error: " + message}});
}

TEST_F(BotScript, ExpectingSaysWhatWasWantedAndFound) {
    precompSource_t source = open("a b 1.5 7 ; \"text\" 0xFFFFFFFF 2.5 { x { } \"}\" } end");
    // A check that fails puts the token back without a message, so the next line still finds the
    // a. An expectation that fails reports it and uses the token up, which is how these calls move
    // on through a, b, 1.5, 7 and the semicolon.
    EXPECT_FALSE(Precomp_CheckTokenString(source, "b"));
    EXPECT_FALSE(Precomp_ExpectTokenString(source, "{"));
    EXPECT_FALSE(Precomp_ExpectString(source));
    EXPECT_FALSE(Precomp_ExpectInteger(source));
    EXPECT_FALSE(
        Precomp_ExpectTokenType(source, TOKEN_NUMBER, NUMBER_DECIMAL | NUMBER_HEX | NUMBER_LONG | NUMBER_UNSIGNED));
    EXPECT_FALSE(Precomp_ExpectTokenType(source, TOKEN_PUNCTUATION, PUNCT_COMMA));
    EXPECT_EQ(takeMessages(),
              "Error: expected {, found a | Error: expected a string, found b | Error: expected  integer, found 1.5 | "
              "Error: expected hex long unsigned, found 7 | Error: found ;");

    EXPECT_EQ(Precomp_ExpectString(source), "text");
    // 0xFFFFFFFF fits into 32 bits, and read as a signed integer it is -1.
    EXPECT_EQ(Precomp_ExpectInteger(source), -1);
    EXPECT_EQ(Precomp_ExpectNumber(source), 2.5f);
    EXPECT_TRUE(Precomp_CheckTokenString(source, "{"));
    // The opening brace was read above, so the skip starts inside the block. It has to count the
    // inner pair and ignore the brace within the string to stop right before "end".
    EXPECT_TRUE(Precomp_SkipBlock(source));
    EXPECT_TRUE(Precomp_ExpectTokenString(source, "end"));

    EXPECT_FALSE(Precomp_CheckTokenString(source, "more"));
    EXPECT_FALSE(Precomp_ExpectTokenString(source, "more"));
    EXPECT_FALSE(Precomp_SkipBlock(source));
    EXPECT_EQ(takeMessages(), "Error: couldn't find expected more | Error: couldn't read expected token");
}

TEST_F(BotScript, GlobalDefinesReachTheSourcesOpenedLater) {
    // A source gets the global defines when it is opened, so this one stays without those made
    // below, although it is read after them.
    const precompSource_t early = open("TWICE(N)");
    EXPECT_TRUE(api.Precomp_DefineGlobal("TWICE(x) x x"));
    EXPECT_TRUE(api.Precomp_DefineGlobal("N 1"));
    // The later define replaces the earlier one without the warning that a script would get. The
    // malformed one after it is refused and leaves N at 2.
    EXPECT_TRUE(api.Precomp_DefineGlobal("N 2"));
    EXPECT_FALSE(api.Precomp_DefineGlobal("N ## 3"));
    EXPECT_EQ(host.takeOutput(), "Error: file *extern, line 1: define with misplaced ##\n");
    EXPECT_EQ(ReadAll(early, Precomp_ReadToken), "TWICE ( N )");
    // The #undef affects its own source: in the next one N is there again.
    expectPrecompiled({{"#undef N\nN", "N"}, {"TWICE(N)", "2 2"}});
}

TEST_F(BotScript, AModuleReadsTokensByHandle) {
    host.files["ui/main.menu"] = "\"title\"\n'c' 2.5\n#include \"ui/more.h\"";
    host.files["ui/more.h"] = "\n\n\n\nlast";
    // A handle's path is used as given, for its includes too. Neither this folder nor the bot file
    // opened below may change where it reads.
    Precomp_SetBaseFolder("elsewhere");
    const int handle = api.Precomp_OpenHandle("ui/main.menu");
    open("a bot file, opened meanwhile");

    precomp_token_t token;
    const auto next = [&] {
        EXPECT_TRUE(api.Precomp_HandleToken(handle, token));
        return std::string(
            Formatted<64>("%d %#x %d %g %s", token.type, token.subtype, token.intValue, token.floatValue, token.text));
    };
    // A string arrives without its quotes, but its subtype still counts them: 5 + 2 = 7. Text in
    // single quotes keeps them.
    EXPECT_EQ(next(), "1 0x7 0 0 title");
    EXPECT_EQ(next(), "2 0x3 0 0 'c'");
    EXPECT_EQ(next(), "3 0x808 2 2.5 2.5");
    EXPECT_EQ(next(), "4 0x4 0 0 last");

    GamePath name;
    int32_t line = 0;
    EXPECT_TRUE(api.Precomp_HandleFileLine(handle, name, line));
    EXPECT_EQ(name.view(), "ui/main.menu");
    EXPECT_EQ(line, 5);

    EXPECT_FALSE(api.Precomp_HandleToken(handle, token));
    // At the end the token is zeroed, so nothing of the last one is left in it.
    EXPECT_EQ(AsText(BytesOf(token)), std::string(sizeof(token), '\0'));
}

TEST_F(BotScript, HandlesAreLimitedAndChecked) {
    // This is the longest path that fits. The text appended to it below is cut off, so each call
    // opens the same file.
    const std::string path = Repeated("x", MAX_ZXPATH - 1);
    host.files[path] = "a";
    EXPECT_EQ(api.Precomp_OpenHandle("missing"), 0);
    for (int handle = 1; handle <= 63; ++handle) EXPECT_EQ(api.Precomp_OpenHandle(path + "cut off"), handle);
    // 63 handles are open, so there is none left, and 0 is the answer as for a missing file. Once
    // 7 is closed, that number is given out again.
    EXPECT_EQ(api.Precomp_OpenHandle(path), 0);
    EXPECT_TRUE(api.Precomp_CloseHandle(7));

    precomp_token_t token;
    std::string name(100, '?');
    int32_t line = 0;
    for (const int bad : {-1, 0, 7, 64}) {
        EXPECT_FALSE(api.Precomp_HandleToken(bad, token));
        EXPECT_FALSE(api.Precomp_HandleFileLine(bad, name, line));
        EXPECT_FALSE(api.Precomp_CloseHandle(bad));
    }
    EXPECT_EQ(api.Precomp_OpenHandle(path), 7);
    EXPECT_TRUE(api.Precomp_HandleFileLine(1, name, line));
    // The path takes 63 of the 100 characters and its terminator one. The 36 behind them have to
    // stay as they were.
    EXPECT_EQ(name, path + '\0' + Repeated("?", 36));
}

struct Part {
    int32_t count;
    float chance;
};

struct Kit {
    BotConfigText name;
    int32_t size;
    int32_t level;
    std::array<int8_t, 2> keys;
    uint8_t byte;
    Vec3 mins;
    std::array<Part, 2> parts;
};

// In both tables the number after the flags is the array's length, followed by the lower and upper
// bound, which count where FIELD_BOUNDED is set.
constexpr fieldDef_t PART_FIELDS[] = {
    {"count", offsetof(Part, count), FIELD_INT | FIELD_UNSIGNED},
    {"chance", offsetof(Part, chance), FIELD_FLOAT | FIELD_BOUNDED, 0, 0, 1},
};
constexpr structDef_t PART{sizeof(Part), PART_FIELDS};

// The bounds of "level" are cut to what its kind can hold, so 1.5 and 1e9 become [1, 32767].
// "orphan" has no structure to go with its kind, and reading it must fail before it touches the
// parts whose offset it shares.
constexpr fieldDef_t KIT_FIELDS[] = {
    {"name", offsetof(Kit, name), FIELD_STRING},
    {"size", offsetof(Kit, size), FIELD_INT},
    {"level", offsetof(Kit, level), FIELD_INT | FIELD_BOUNDED, 0, 1.5f, 1e9f},
    {"keys", offsetof(Kit, keys), FIELD_CHAR | FIELD_ARRAY, 2},
    {"byte", offsetof(Kit, byte), FIELD_CHAR | FIELD_UNSIGNED},
    {"mins", offsetof(Kit, mins), FIELD_FLOAT | FIELD_ARRAY, 3},
    {"parts", offsetof(Kit, parts), FIELD_STRUCT | FIELD_ARRAY, 2, 0, 0, &PART},
    {"orphan", offsetof(Kit, parts), FIELD_STRUCT},
};
constexpr structDef_t KIT{sizeof(Kit), KIT_FIELDS};

TEST_F(BotScript, AStructureFillsTheFieldsThatItNames) {
    precompSource_t source = open("#define BIG 40000\n{ size -32768 name \"" + Repeated("n", 100) +
                                  "\" keys {'A', -128} byte 255 "
                                  "mins {-1, 2.5, -.5} parts { {count BIG}, {chance 1 count 2} } }"
                                  "{ mins {7, 8} keys {} } { mins {1, 2, 3,} after");
    // The record does not name the level, so this 9 has to be still there afterwards.
    Kit kit{.level = 9};
    ASSERT_TRUE(Struct_ReadStructure(source, KIT, MutableBytesOf(kit))) << host.takeOutput();
    // The text has room for 79 characters and a terminator, and the rest of the 100 is cut without
    // an error.
    EXPECT_EQ(kit.name.view(), Repeated("n", 79));
    EXPECT_EQ(kit.size, -32768);
    EXPECT_EQ(kit.level, 9);
    EXPECT_THAT(kit.keys, ElementsAre('A', -128));
    EXPECT_EQ(kit.byte, 255);
    EXPECT_EQ(kit.mins, (Vec3{-1, 2.5f, -0.5f}));
    EXPECT_THAT(kit.parts, ElementsAre(testing::FieldsAre(40000, 0), testing::FieldsAre(2, 1)));

    ASSERT_TRUE(Struct_ReadStructure(source, KIT, MutableBytesOf(kit)));
    // A short list replaces just the elements it gives, so the third one keeps its value from the
    // first record.
    EXPECT_EQ(kit.mins, (Vec3{7, 8, -0.5f}));

    // After a full array's trailing comma, its brace is taken for the record's.
    ASSERT_TRUE(Struct_ReadStructure(source, KIT, MutableBytesOf(kit)));
    EXPECT_TRUE(Precomp_CheckTokenString(source, "after"));
}

TEST_F(BotScript, AStructureRefusesWhatDoesNotFit) {
    // An integer field takes the range of 16 bits although its member has 32, hence the refusal of
    // 40000. 4294967295 is judged as it was written and does not slip through as -1. In the list
    // of four numbers the array is full after the 3, so the 4 is read as the name of the next
    // field.
    const std::pair<std::string, std::string> cases[] = {
        {"size 1", "expected {, found size"},
        {"{ size 1", "couldn't read expected token"},
        {"{ size -", "couldn't read expected token"},
        {"{ Size 1 }", "unknown structure field Size"},
        {"{ size 40000 }", "value 40000 out of range [-32768, 32767]"},
        {"{ size 4294967295 }", "value 4294967295 out of range [-32768, 32767]"},
        {"{ level 0 }", "value 0 out of range [1, 32767]"},
        {"{ keys {128} }", "value 128 out of range [-128, 127]"},
        {"{ byte 256 }", "value 256 out of range [0, 255]"},
        {"{ byte -1 }", "expected unsigned value, found -"},
        {"{ size +1 }", "unexpected punctuation +"},
        {"{ size big }", "expected number, found big"},
        {"{ size 1.0 }", "unexpected float"},
        {"{ name 1 }", "expected a string, found 1"},
        {"{ mins 1 }", "expected {, found 1"},
        {"{ mins {1 2} }", "expected a comma, found 2"},
        {"{ mins {1, 2, 3, 4} }", "unknown structure field 4"},
        {"{ parts { {chance 1.5} } }", "float out of range [0.000000, 1.000000]"},
        {"{ parts { {chance -2} } }", "value -2 out of range [0.000000, 1.000000]"},
        {"{ orphan {} }", "BUG: no sub structure defined"},
    };
    for (const auto& [script, message] : cases) {
        precompSource_t source = open(script);
        Kit kit{};
        EXPECT_FALSE(Struct_ReadStructure(source, KIT, MutableBytesOf(kit))) << script;
        EXPECT_EQ(takeMessages(), "Error: " + message) << script;
    }
}

}  // namespace
