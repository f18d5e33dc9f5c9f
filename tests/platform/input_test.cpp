// Translating what keyboards and mice report.

#include "api/keys.h"
#include "core/cvar.h"
#include "platform/input/hotkey.h"
#include "platform/input/key_map.h"
#include "platform/input/mouse_events.h"
#include "queued_events.h"
#include "support/core_test.h"

namespace {

using InputTranslationTest = CoreTest;

// Feeds the input translation with made-up key places, characters, clipboard text, hotkey strings
// and mouse reports, and compares the engine's keys and characters that come out. Keys are
// described by At, which packs them as Windows key messages do: repeat count 1 in the low bits,
// scan code from bit 16, extended flag in bit 24. Mouse tests queue events and read them back with
// TakeEvents, which empties the queue, so each check sees what was queued since the last one.
KeyPlace At(uint32_t scanCode, bool extended = false) {
    return KeyPlace(scanCode << 16 | uint32_t{extended} << 24 | 1);
}

TEST_F(InputTranslationTest, MapsKeysByTheirPlace) {
    // The extended flag tells apart keys that share a scan code: 28 is Enter, 13, when plain and
    // 169 when extended. Places without a key give 0, among them 128 + 17, which must not be taken
    // for 17.
    const struct {
        uint32_t scanCode;
        int plain, extended;
    } cases[]{
        {1, 27, 27},    {11, '0', '0'}, {17, 'w', 'w'}, {28, 13, 169},    {39, 59, 59},   {41, 269, 269},
        {50, 'm', 'm'}, {53, '/', 172}, {54, 138, 138}, {57, 32, 32},     {68, 154, 154}, {69, 131, 175},
        {71, 160, 143}, {72, 161, 132}, {76, 164, 164}, {80, 167, 133},   {83, 171, 140}, {86, 0, 0},
        {88, 156, 156}, {93, 241, 241}, {127, 0, 0},    {128 + 17, 0, 0},
    };
    for (const auto& [scanCode, plain, extended] : cases) {
        EXPECT_EQ(IN_MapKey(0, At(scanCode), true), plain) << scanCode;
        EXPECT_EQ(IN_MapKey(0, At(scanCode, true), true), extended) << scanCode;
    }
    constexpr int DIGIT_8 = 0x68, DIGIT_4 = 0x64;
    // With the last argument set, the keypad's 8 yields no key, while its 4 is still mapped.
    EXPECT_EQ(IN_MapKey(DIGIT_8, At(72), true), 0);
    EXPECT_EQ(IN_MapKey(DIGIT_8, At(72), false), K_KP_UPARROW);
    EXPECT_EQ(IN_MapKey(DIGIT_4, At(75), true), K_KP_LEFTARROW);
}

TEST_F(InputTranslationTest, ReplacesForeignCharactersByThoseOfTheUsLayout) {
    constexpr int CYRILLIC = 0xFD, DROPPED = -1;
    // A forceCharset of 1 replaces characters foreign to the US layout, 2 also replaces ordinary
    // ones, so 'z' at place 21 becomes 'y'. The first member of the state acts as Shift, the
    // second as Caps Lock, which affects letters but not the quote key; both together cancel out.
    // The decimal key at 83 gives '.' and the dropped characters vanish even with 0.
    const struct {
        int character;
        uint32_t scanCode;
        ShiftState state;
        int forceCharset, expected;
    } cases[]{
        {CYRILLIC, 40, {}, 1, '\''},
        {CYRILLIC, 40, {}, 0, CYRILLIC},
        {CYRILLIC, 40, {true}, 1, '"'},
        {CYRILLIC, 40, {false, true}, 1, '\''},
        {CYRILLIC, 16, {false, true}, 1, 'Q'},
        {CYRILLIC, 16, {true, true}, 1, 'q'},
        {CYRILLIC, 86, {}, 1, CYRILLIC},
        {'z', 21, {}, 1, 'z'},
        {'z', 21, {}, 2, 'y'},
        {'"', 3, {true}, 2, '@'},
        {22, 47, {}, 2, 22},
        {8, 14, {}, 2, 8},
        {2, 48, {}, 1, 'b'},
        {'\r', 28, {}, 2, '\r'},
        {',', 83, {}, 0, '.'},
        {'`', 13, {}, 0, DROPPED},
        {'^', 41, {}, 0, DROPPED},
        {' ', 57, {true}, 2, ' '},
    };
    for (const auto& [character, scanCode, state, forceCharset, expected] : cases) {
        EXPECT_EQ(IN_MapCharacter(character, At(scanCode), state, forceCharset).value_or(DROPPED), expected)
            << character << " at " << scanCode;
    }
}

TEST_F(InputTranslationTest, PastesOneLine) {
    // Line breaks at the start are kept, and the text ends at the first break or backspace after
    // something else.
    EXPECT_EQ(IN_FirstClipboardLine("one\r\ntwo"), "one");
    EXPECT_EQ(IN_FirstClipboardLine("\r\none\btwo"), "\r\none");
    EXPECT_EQ(IN_FirstClipboardLine("\n\n"), "\n\n");
}

TEST_F(InputTranslationTest, ReadsHotkeysAndRefusesThoseTheGameNeeds) {
    // The low byte of the result is the virtual key, and above it 0x100 is Alt, 0x200 Ctrl and
    // 0x400 Shift. Naming a side adds a further bit: "lctrl" gives 0x4200. A word that cannot be
    // used is reported as a token, a readable combination that is refused as a hotkey; both give
    // 0.
    const struct {
        const char* text;
        uint32_t bits;
        const char* complaint = "";
    } cases[]{
        {"", 0},
        {"ctrl+alt+m", 0x300 | 'M'},
        {" lctrl \t M", 0x4200 | 'M'},
        {"RWIN+rshift+Page_Down", 0xA0C22},
        {"shift+delele", 0x42E},
        {"ralt+|", 0x21DC},
        {"ctl+(", 0x200 | '9'},
        {"shift+ctrl+alt+f19+ignored", 0x782},
        {"ctrl+enter", 0x20D},
        {"ctrl+x+y", 0, "token y"},
        {"ctrl+ctrl+x", 0, "token ctrl"},
        {"delete", 0, "token delete"},
        {"lalt+enter", 0, "hotkey lalt+enter"},
        {"return", 0, "hotkey return"},
        {"~", 0, "hotkey ~"},
        {"lwin", 0, "hotkey lwin"},
        {"ctrl+pause", 0, "hotkey ctrl+pause"},
    };
    for (const auto& [text, bits, complaint] : cases) {
        EXPECT_EQ(IN_ParseMinimizeHotkey({.name = "in_minimize", .string = text}).bits, bits) << text;
        EXPECT_EQ(TakeOutput(), *complaint ? std::string("in_minimize:^3 invalid ") + complaint + "\n" : "");
    }
}

TEST_F(InputTranslationTest, TurnsButtonsAndWheelsIntoKeys) {
    IN_QueueMotion(0, {});
    // Bit n stands for key 178 + n. Bit 0 goes up, bits 2 and 4 go down, and bit 1 is held in both
    // masks and stays silent, as does the empty motion before.
    IN_QueueButtonChanges(0, 0b00011, 0b10110);
    IN_QueueMotion(0, {0, -3});
    EXPECT_EQ(TakeEvents(), "-178 +180 +182 0,-3");

    // Here every button has two bits, down then up: 0x3 presses and releases 178, 0x4 presses 179
    // and 0x200 releases 182. 0x400 lies past the fifth button and is ignored.
    IN_QueueButtonTransitions(0, 0x400 | 0x200 | 0x4 | 0x3);
    EXPECT_EQ(TakeEvents(), "+178 -178 +179 -182");

    // A notch counts once it is started: 240 units are two, and -60, half a notch, is already one.
    for (const int units : {240, 0, -60}) IN_QueueWheelNotches(0, IN_StartedNotches(units));
    EXPECT_EQ(TakeEvents(), "+184 -184 +184 -184 +183 -183");

    // Four notches make four events here, not eight, and the report of 0 makes none.
    for (const int notches : {1, 0, 1, -1, -1}) IN_QueueAlternatingWheel(0, notches);
    EXPECT_EQ(TakeEvents(), "+184 -184 +183 -183");
}

}  // namespace
