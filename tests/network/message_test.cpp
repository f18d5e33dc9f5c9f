// The message buffer, both Huffman codes and the deltas. The long vectors come from a separate model of the formats.
#include <bit>
#include <cmath>
#include <numeric>
#include <random>

#include "base/checksum.h"
#include "network/message/adaptive_huffman.h"
#include "network/message/delta.h"
#include "network/message/delta_fields.h"
#include "network_test.h"

namespace {

using MessageTest = CoreTest;
using AdaptiveHuffmanTest = CoreTest;
using DeltaTest = CoreTest;

/// The written bits, first bit leftmost.
std::string BitsOf(const msg_t& msg) {
    // Bits fill each byte from its lowest upward, so 0x06 with five bits written gives "01100".
    // Counting to `bitPos` leaves out the padding of the last byte.
    std::string bits;
    for (int i = 0; i < msg.bitPos; ++i) bits += msg.data[i / 8] >> i % 8 & 1 ? '1' : '0';
    return bits;
}

std::string WithoutBlanks(std::string text) {
    std::erase(text, ' ');
    return text;
}

// A smaller `alphabet` limits the bytes to the values below it; 1 gives only zeros.
ByteVector RandomBytes(std::mt19937& random, std::size_t count, uint32_t alphabet = 256) {
    ByteVector bytes(count);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random() % alphabet);
    return bytes;
}

TEST_F(MessageTest, EveryByteHasItsPublishedCode) {
    ByteVector all(256);
    std::iota(all.begin(), all.end(), 0);
    Message msg;
    MSG_WriteBytes(msg, all);
    // 2308 bits are 288.5 bytes, hence the size of 289. The checksum pins every code, so changing
    // any one of them breaks this test and the format.
    EXPECT_EQ(msg.bitPos, 2308);
    EXPECT_EQ(msg.curSize, 289);
    EXPECT_THAT(ToVector(msg.contents().first(8)), ElementsAre(0x6E, 0x24, 0x3B, 0x34, 0x02, 0xF2, 0x57, 0x5A));
    EXPECT_EQ(Com_Crc32(msg.contents()), 0xD576221A);

    MSG_StartReadingBits(msg);
    ByteVector read(256);
    MSG_ReadBytes(msg, read);
    EXPECT_EQ(read, all);
    EXPECT_EQ(msg.readCount, 289);
}

TEST_F(MessageTest, TheUnusedPatternDecodesAsZero) {
    // Lowest bit first, this is eight zeros, a one and two more zeros: the 11 bits that the reader
    // consumes.
    Message msg(ByteVector{0x00, 0x01});
    EXPECT_EQ(MSG_ReadU8(msg), 0);
    EXPECT_EQ(msg.bitPos, 11);
}

TEST_F(MessageTest, OddBitsGoRawAndFirstAndAFullByteIsFollowedByAZero) {
    Message msg;
    // 13 bits are five odd ones and one byte. The odd bits, 00110, go first, lowest leading, then
    // the code of 0x01, which is 11011. What lies above the 13 bits is cut off.
    MSG_WriteBits(msg, 0x7F00 << 5 | 0x01 << 5 | 0b00110, 13);
    EXPECT_EQ(BitsOf(msg), WithoutBlanks("01100 11011"));
    // The six ones bring the position from 10 to 16. The size is the position / 8 + 1, so a zero
    // byte follows even though the second byte is just full.
    MSG_WriteBits(msg, -1, -6);
    EXPECT_THAT(ToVector(msg.contents()), ElementsAre(0x66, 0xFF, 0x00));
}

TEST_F(MessageTest, ValuesOfEveryWidthComeBack) {
    std::mt19937 random(1);
    std::vector<std::pair<int, int32_t>> fields;
    Message msg;
    for (int i = 0; i < 2000; ++i) {
        // Widths run from -31 to 32, where a negative one means a signed field. Zero is no valid
        // width and is skipped.
        const int bits = static_cast<int>(random() % 64) - 31;
        if (bits == 0) continue;
        const uint32_t value = random();
        MSG_WriteBits(msg, static_cast<int32_t>(value), bits);
        // The range needs 64 bits because a width of 32 makes it 2^32. A signed field wraps in its
        // upper half: at width -3 the low bits 110 are 6, at least 4, and come back as 6 - 8 = -2.
        const int64_t range = int64_t{1} << std::abs(bits);
        const int64_t low = value % range;
        fields.emplace_back(bits, static_cast<int32_t>(bits < 0 && low >= range / 2 ? low - range : low));
    }
    MSG_StartReadingBits(msg);
    for (const auto& [bits, value] : fields) ASSERT_EQ(MSG_ReadBits(msg, bits), value) << bits;
    EXPECT_EQ(msg.readCount, msg.curSize);
}

TEST_F(MessageTest, ByteModeIsPlainAndLittleEndian) {
    Message msg;
    MSG_InitByteMode(msg, msg.storage);
    MSG_WriteS8(msg, -2);
    MSG_WriteS16(msg, 0xFFFE);
    MSG_WriteFloat(msg, 1.5f);
    // -90.9 * 256 / 360 is about -64.6, which is cut towards zero to -64, the byte 0xC0.
    MSG_WriteAngle8(msg, -90.9f);
    MSG_WriteAngle16(msg, 270);
    // Bit mode goes on behind the bytes already written, so a message can have a plain head and a
    // coded rest. The reader has to switch at the same place.
    MSG_UseBitMode(msg);
    MSG_WriteU8(msg, 0xFF);
    EXPECT_THAT(ToVector(msg.contents()), ElementsAre(0xFE, 0xFE, 0xFF, 0, 0, 0xC0, 0x3F, 0xC0, 0, 0xC0, 0x24));

    MSG_StartReadingBytes(msg);
    EXPECT_EQ(MSG_ReadS8(msg), -2);
    // A 16-bit read is signed in byte mode, so 0xFFFE comes back as -2. For the same reason the
    // angle 270, stored as 0xC000, is read as -90.
    EXPECT_EQ(MSG_ReadBits(msg, 16), -2);
    EXPECT_EQ(MSG_ReadFloat(msg), 1.5f);
    EXPECT_EQ(MSG_ReadU8(msg), 0xC0);
    EXPECT_EQ(MSG_ReadAngle16(msg), -90);
    MSG_UseBitMode(msg);
    EXPECT_EQ(MSG_ReadU8(msg), 0xFF);
}

TEST_F(MessageTest, BadWidthsAreDropErrors) {
    Message msg;
    // Even a message that has overflowed must report a bad width, so the width has to be checked
    // before the overflow flag.
    msg.overflowed = true;
    for (const int bits : {0, 33, -32}) {
        EXPECT_EQ(ErrorFrom([&] { MSG_WriteBits(msg, 0, bits); }),
                  DropError("MSG_WriteBits: bad bits " + std::to_string(bits)));
    }
    MSG_InitByteMode(msg, msg.storage);
    EXPECT_EQ(ErrorFrom([&] { MSG_WriteBitsRaw(msg, 0, 13); }), DropError("can't write 13 bits"));
    EXPECT_EQ(ErrorFrom([&] { MSG_ReadBits(msg, 13); }), DropError("can't read 13 bits"));
}

TEST_F(MessageTest, OverflowKeepsWhatFittedAndStaysInTheBuffer) {
    // The byte 0xF7 has an 11-bit code, so each value takes 44 bits in bit mode.
    constexpr int32_t LONGEST_CODES = static_cast<int32_t>(0xF7F7F7F7);
    for (const bool byteMode : {false, true}) {
        for (int size = 0; size < 24; ++size) {
            Message msg(size);
            msg.byteMode = byteMode;
            // Starts at -1 because the loop also counts the write that overflows.
            int written = -1;
            for (; !msg.overflowed; ++written) MSG_Write32(msg, LONGEST_CODES);
            // In bit mode at least one bit must stay free, as the size is always the position / 8
            // + 1. Two values fill 88 bits, so 11 bytes hold only one of them.
            EXPECT_EQ(written, byteMode ? size / 4 : (size * 8 - 1) / 44) << size;

            const ByteVector kept = ToVector(msg.contents());
            // Once the flag is set, further writes are dropped, even one that would fit: 23 plain
            // bytes hold five values and would have three bytes left.
            MSG_WriteBitsRaw(msg, 0, 8);
            EXPECT_EQ(ToVector(msg.contents()), kept);

            msg.readCount = msg.bitPos = 0;
            while (written-- > 0) EXPECT_EQ(MSG_Read32(msg), LONGEST_CODES);
            MSG_Reset(msg);
            EXPECT_TRUE(!msg.overflowed && msg.contents().empty());
        }
    }
}

TEST_F(MessageTest, ReadingPastTheEndNeverSeesStaleBytes) {
    // One byte of contents in a buffer of 20, so that reads can run past the contents and still be
    // inside the buffer.
    Message msg(ByteVector{0xFF}, 20);
    EXPECT_EQ(MSG_ReadBits(msg, 7), 0x7F);
    // Only one bit is left. The missing six read as zeros, whatever the buffer holds there.
    EXPECT_EQ(MSG_ReadBits(msg, 7), 0x01);
    EXPECT_EQ(MSG_ReadU8(msg), -1);
    EXPECT_EQ(MSG_ReadS16(msg), -1);
    EXPECT_EQ(MSG_ReadFloat(msg), -1);
    EXPECT_EQ(MSG_ReadString(msg), "");
    ByteVector bytes(40);
    MSG_ReadBytes(msg, bytes);
    EXPECT_EQ(bytes, ByteVector(40, 0xFF));

    const int end = msg.bitPos;
    // Plain bit reads give 0 past the end where the typed readers above give -1, and the position
    // stops moving.
    EXPECT_EQ(MSG_ReadBits(msg, 32), 0);
    EXPECT_EQ(msg.bitPos, end);
}

TEST_F(MessageTest, StringsAreCleanedAndLimited) {
    Message msg;
    MSG_WriteString(msg, "caf\xE9 100%");
    MSG_WriteString(msg, std::string(1023, ' '));
    MSG_WriteBigString(msg, std::string(8191, ' '));
    MSG_WriteBigString(msg, std::string(1024, ' ') + "rest");
    EXPECT_EQ(TakeOutput(), "");
    // The limits count the terminator: 1023 and 8191 characters pass, one more is reported and an
    // empty string is written in its place. The reader therefore finds "" twice and stays in step.
    MSG_WriteString(msg, std::string(1024, ' '));
    MSG_WriteBigString(msg, std::string(8192, ' '));
    EXPECT_EQ(TakeOutput(), "MSG_WriteString: MAX_STRING_CHARS\nMSG_WriteBigString: BIG_INFO_STRING\n");
    MSG_WriteBytes(msg, AsBytes("%n\x80\nnext"));

    MSG_StartReadingBits(msg);
    EXPECT_EQ(MSG_ReadString(msg), "caf. 100.");
    EXPECT_EQ(MSG_ReadString(msg).size(), 1023);
    EXPECT_EQ(MSG_ReadBigString(msg).size(), 8191);
    // The text was written as a big string, too long for this reader. It returns 1023 spaces and
    // also uses up the 1024th, so the next read starts at "rest".
    EXPECT_EQ(MSG_ReadString(msg), std::string(1023, ' '));
    EXPECT_EQ(MSG_ReadString(msg), "rest");
    EXPECT_EQ(MSG_ReadString(msg), "");
    EXPECT_EQ(MSG_ReadBigString(msg), "");
    EXPECT_EQ(MSG_ReadLine(msg), ".n.");
    EXPECT_EQ(MSG_ReadU8(msg), 'n');
}

TEST_F(MessageTest, TheStringHashIsThatOfTheTextAsItArrives) {
    // '%' and bytes above 127 arrive as '.', so the hash must treat all three texts alike.
    // Otherwise sender and receiver would derive different keys from one command.
    for (const char* text : {"print \"100%\"", "print \"100.\"", "print \"100\xE9\""}) {
        EXPECT_EQ(MSG_StringHash(text, 32), 104358);
    }
    EXPECT_EQ(MSG_StringHash("text", -1), 0);
    // Only the first 32 of the 40 letters enter the hash, 417607. The other two arguments are
    // mixed in by XOR: 0x100 ^ 3 = 0x103.
    EXPECT_EQ(MSG_UsercmdKey(0x100, 3, std::string(40, 'a')), 417607 ^ 0x103);
}

TEST_F(MessageTest, ACopyNeedsRoomForTheContentsOnly) {
    Message source;
    MSG_WriteString(source, "copied");
    // Exactly as large as the contents, so leaving out one byte below is enough to fail.
    ByteVector buffer(source.curSize);
    msg_t copy;
    EXPECT_EQ(ErrorFrom([&] { MSG_Copy(copy, std::span(buffer).subspan(1), source); }),
              DropError("MSG_Copy: can't copy into a smaller msg_t buffer"));
    MSG_Copy(copy, buffer, source);
    // Clearing the source shows that the copy holds its own bytes.
    std::ranges::fill(source.storage, 0);
    MSG_StartReadingBits(copy);
    EXPECT_EQ(MSG_ReadString(copy), "copied");
}

ByteVector Compressed(Bytes plain) {
    Message msg(plain);
    Huffman_CompressMessage(msg, 0);
    return ToVector(msg.contents());
}

ByteVector Decompressed(Bytes packed, std::size_t room = MAX_MSGLEN) {
    // `room` is the capacity of the buffer that the unpacked text has to fit.
    Message msg(packed, room);
    Huffman_DecompressMessage(msg, 0);
    return ToVector(msg.contents());
}

TEST_F(AdaptiveHuffmanTest, MatchesKnownVectors) {
    // Two length bytes, high one first, precede the code. A new character is sent as its eight
    // bits, highest first, so 'A', 01000001, fills a byte from below as 0x82. The second 'A' in
    // "AA" is known by then and costs one bit.
    const std::pair<std::string_view, ByteVector> cases[] = {
        {"", {}},
        {"A", {0x00, 0x01, 0x82, 0x00}},
        {"AA", {0x00, 0x02, 0x82, 0x01}},
        {"abca", {0x00, 0x04, 0x86, 0x8C, 0x30, 0x06}},
        {"abracadabra", {0x00, 0x0B, 0x86, 0x8C, 0x70, 0x12, 0x63, 0x63, 0x62, 0x03}},
    };
    for (const auto& [plain, packed] : cases) {
        EXPECT_EQ(Compressed(AsBytes(plain)), packed) << plain;
        EXPECT_EQ(AsText(Decompressed(packed)), plain);
    }

    ByteVector varied;
    for (int i = 0; i < 1500; ++i) varied.push_back(static_cast<uint8_t>((i * i >> 3) % (1 + i % 200)));
    EXPECT_EQ(Com_Crc32(Compressed(varied)), 0x220A070C);
}

TEST_F(AdaptiveHuffmanTest, RandomMessagesComeBack) {
    std::mt19937 random(2);
    for (uint32_t alphabet = 1; alphabet <= 256; alphabet += 5) {
        const ByteVector plain = RandomBytes(random, 1 + random() % 3000, alphabet);
        ASSERT_EQ(Decompressed(Compressed(plain)), plain) << alphabet;
    }
}

TEST_F(AdaptiveHuffmanTest, NeitherDirectionLeavesTheBuffer) {
    ByteVector expected(100, 0);
    expected[0] = 'A';
    // The header claims 65535 bytes, which is limited to the room of 100. After 'A' the input has
    // run out, and the rest becomes zeros.
    EXPECT_EQ(Decompressed(ByteVector{0xFF, 0xFF, 0x82}, 100), expected);
    // The missing second length byte counts as zero, so 0x01 means 256 bytes.
    EXPECT_EQ(Decompressed(ByteVector{0x01}), ByteVector(256, 0));

    Message full(AsBytes("grows"), 5);
    // The packed form of the four letters behind offset 1 would need more than the five bytes
    // there are. The message is flagged and its contents stay as they were.
    Huffman_CompressMessage(full, 1);
    EXPECT_TRUE(full.overflowed);
    EXPECT_EQ(AsText(full.contents()), "grows");
}

TEST_F(DeltaTest, UserCommandsMatchBitStringsMadeByHand) {
    const usercmd_t from{.serverTime = 0x100};
    // The time goes out as a set bit and an 8-bit step if it advances by less than 256, as with 10
    // here. 0x0FF is earlier and 0x200 is 256 later, so both need a clear bit and all 32 bits. The
    // last bit says whether anything else changed.
    const std::pair<usercmd_t, std::string> cases[] = {
        {{.serverTime = 0x10A}, "1 1001011 0"},
        {{.serverTime = 0x0FF}, "0 001001 01 01 01 0"},
        {{.serverTime = 0x200}, "0 01 0001001 01 01 0"},
        // The key, 3, and the time mix to 0x0103.
        {{.serverTime = 0x100, .angles = {0, 0x0102, 0}, .buttons = 3, .weapon = 4, .upMove = 3},
         "1 01 1  0 1 11011 01 0  0 0 1 01  1 01 11011  1 111111"},
    };
    // In the last case the values are mixed with the key: the angle becomes 0x0102 ^ 0x0103 = 1,
    // the weapon 4 ^ 3 = 7. The reader must be given the same key and old command.
    for (const auto& [to, bits] : cases) {
        Message msg;
        MSG_WriteUsercmdDelta(msg, 3, from, to);
        EXPECT_EQ(BitsOf(msg), WithoutBlanks(bits));
        MSG_StartReadingBits(msg);
        usercmd_t read;
        MSG_ReadUsercmdDelta(msg, 3, from, read);
        EXPECT_EQ(read, to) << bits;
    }
}

TEST_F(DeltaTest, UserCommandsArriveCutToTheirWidths) {
    const usercmd_t from{.serverTime = INT32_MAX, .rightMove = -128};
    Message msg;
    // The time steps from INT32_MAX to INT32_MIN, so the difference has to wrap to 1.
    MSG_WriteUsercmdDelta(msg, -0x12345678, from, {INT32_MIN, {-1, 0x12345, 0}, 0x18001, 128, -128, -128, -5});
    MSG_StartReadingBits(msg);
    usercmd_t read;
    MSG_ReadUsercmdDelta(msg, -0x12345678, from, read);
    // Angles and buttons keep 16 bits, so 0x12345 becomes 0x2345. A move of -128 is read as -127,
    // even the sideways one that did not change and was only copied.
    EXPECT_EQ(read, (usercmd_t{INT32_MIN, {0xFFFF, 0x2345, 0}, 0x8001, 128, -127, -127, -5}));
}

std::string EntityBits(const entityState_t* from, const entityState_t* to, bool force = false) {
    Message msg;
    MSG_WriteDeltaEntity(msg, from, to, force);
    return BitsOf(msg);
}

entityState_t SentEntity(const entityState_t& from, const entityState_t* to) {
    Message msg;
    // Forced, so that an unchanged entity still writes its number for the reader below.
    MSG_WriteDeltaEntity(msg, &from, to, true);
    MSG_StartReadingBits(msg);
    // The odd frame shows up in a comparison if reading fails to set every field.
    entityState_t read{.frame = -1};
    MSG_ReadDeltaEntity(msg, from, read, MSG_ReadBits(msg, ENTITY_NUMBER_BITS));
    return read;
}

playerState_t SentPlayer(const playerState_t* from, const playerState_t& to) {
    Message msg;
    MSG_WriteDeltaPlayerState(msg, from, to);
    MSG_StartReadingBits(msg);
    playerState_t read{.ping = -1};
    MSG_ReadDeltaPlayerState(msg, from, read);
    return read;
}

TEST_F(DeltaTest, EntitiesMatchBitStringsMadeByHand) {
    // The number 5 has ten bits: the odd two, 01, come first with the lowest leading, then the
    // code of the byte 1.
    const std::string five = "10 11011 ";
    const entityState_t base{.number = 5};
    const entityState_t renumbered{.number = 6};
    const entityState_t animated{.number = 5, .frame = 1};
    EXPECT_EQ(EntityBits(nullptr, nullptr, true), "");
    EXPECT_EQ(EntityBits(&renumbered, &base), "");
    // Behind the number, the first bit means removed and the second means changed.
    EXPECT_EQ(EntityBits(&renumbered, &base, true), WithoutBlanks(five + "0 0"));
    EXPECT_EQ(EntityBits(&base, nullptr), WithoutBlanks(five + "1"));
    // One zero stands for each of the 50 unchanged fields before `frame`, which makes it the 51st.
    // The byte in front is that count, so later fields would cost nothing.
    const std::string upToFrame = five + "0 1 111010011" + std::string(50, '0');
    EXPECT_EQ(EntityBits(nullptr, &animated), WithoutBlanks(upToFrame + "1 1 11011 01"));
    EXPECT_EQ(EntityBits(&animated, &base), WithoutBlanks(upToFrame + "1 0"));

    // Whole numbers from -4096 to 4095 go as 13 bits with 4096 added, so -4096 is all zeros.
    // Others take all 32 bits. Negative zero and NaN count as changed, yet are sent as zero.
    const std::pair<float, std::string> floats[] = {
        {-0.0f, "0"},
        {NAN, "0"},
        {-4096, "1 0 00000 01"},
        {4095, "1 0 11111 001001"},
        {4096, "1 1 01 01 111110 10001010"},
        {1.5f, "1 1 01 01 00101010 1100111110"},
    };
    for (const auto& [value, bits] : floats) {
        const entityState_t moved{.number = 5, .pos = {.trBase = {value}}};
        EXPECT_EQ(EntityBits(&base, &moved), WithoutBlanks(five + "0 1 0001001 0 1" + bits)) << value;
    }
    EXPECT_EQ(SentEntity(animated, nullptr), entityState_t{.number = ENTITY_NONE});
    EXPECT_EQ(SentEntity(renumbered, &base), base);
}

TEST_F(DeltaTest, APlayersArraysFollowItsFieldsAndItsNanSurvives) {
    playerState_t state{};
    state.stats[3] = -1;
    Message msg;
    MSG_WriteDeltaPlayerState(msg, nullptr, state);
    // The field count is 0, then a bit says that some array changed. The stats follow as a 16-bit
    // mask, 1 << 3 = 8, and the value -1. The three zeros are the other arrays.
    EXPECT_EQ(BitsOf(msg), WithoutBlanks("01 1 1 10101 01 001001 001001 0 0 0"));
    EXPECT_EQ(SentPlayer(nullptr, state), state);

    const playerState_t known{.ping = 48};
    const playerState_t read = SentPlayer(&known, {.origin = {NAN}, .ping = 50});
    EXPECT_TRUE(std::isnan(read.origin.x));
    // The ping is not among the fields sent, so the reader keeps the 48 of the old state.
    EXPECT_EQ(read.ping, 48);
}

/// A record each of whose slots holds another value, which as a float is never whole.
template <typename Record>
Record Patterned() {
    // The cast back compiles only if the sizes agree, so the record must be made of whole
    // four-byte slots.
    std::array<uint32_t, sizeof(Record) / 4> slots;
    for (uint32_t i = 0; i < slots.size(); ++i) slots[i] = 0x3E000000 + 0x010203 * i;
    return std::bit_cast<Record>(slots);
}

TEST_F(DeltaTest, EveryFieldHasItsPlaceAndWidth) {
    auto entity = Patterned<entityState_t>();
    // The pattern's own number would be far out of range and raise an error.
    entity.number = 7;
    Message msg;
    MSG_WriteDeltaEntity(msg, nullptr, &entity, false);
    // Every field differs from zero and from its neighbours, so the length and checksum change if
    // fields trade places or widths.
    EXPECT_EQ(msg.bitPos, 1462);
    EXPECT_EQ(Com_Crc32(msg.contents()), 0xCBFA4811);

    MSG_Reset(msg);
    MSG_WriteDeltaPlayerState(msg, nullptr, Patterned<playerState_t>());
    EXPECT_EQ(msg.bitPos, 2407);
    EXPECT_EQ(Com_Crc32(msg.contents()), 0x62ECE015);
}

/// Gives a few fields new values that their widths can carry.
void ChangeSomeFields(std::mt19937& random, MutableBytes record, std::span<const DeltaField> fields) {
    for (uint32_t changes = random() % 8; changes > 0; --changes) {
        const DeltaField& field = fields[random() % fields.size()];
        const uint32_t value = random() % 4 == 0 ? 0 : random();
        ByteWriter slot(record.subspan(field.offset));
        if (field.bits == FLOAT_FIELD) {
            slot.f32(static_cast<float>(static_cast<int32_t>(value) % 10000) / 2);
        } else {
            // The shift keeps the top bits: a width of 8 shifts by 24 and leaves 0 to 255, while
            // -16 shifts by 16 and keeps the sign. A wider value would be cut on the way and never
            // compare equal.
            slot.u32(field.bits < 0 ? static_cast<int32_t>(value) >> (32 + field.bits) : value >> (32 - field.bits));
        }
    }
}

TEST_F(DeltaTest, ChainsOfRandomChangesComeBack) {
    std::mt19937 random(3);
    entityState_t entity{.number = 1022};
    playerState_t player{};
    for (int i = 0; i < 1000; ++i) {
        const entityState_t oldEntity = entity;
        // The old state is copied first, because each round codes its changes against the result
        // of the round before.
        ChangeSomeFields(random, MutableBytesOf(entity), ENTITY_FIELDS);
        ASSERT_EQ(SentEntity(oldEntity, &entity), entity) << i;

        const playerState_t oldPlayer = player;
        ChangeSomeFields(random, MutableBytesOf(player), PLAYER_FIELDS);
        for (auto* array : {&player.stats, &player.persistant, &player.ammo}) {
            // These three arrays travel as 16-bit values and must stay in that range; powerups
            // have all 32 bits.
            if (random() % 3 == 0) (*array)[random() % 16] = static_cast<int16_t>(random());
        }
        if (random() % 3 == 0) player.powerups[random() % 16] = static_cast<int32_t>(random());
        ASSERT_EQ(SentPlayer(&oldPlayer, player), player) << i;
    }
}

TEST_F(DeltaTest, ACacheOfDeltasWritesJustWhatCodingThemAgainWrites) {
    std::mt19937 random(9);
    constexpr int COUNT = 300;
    std::vector<entityState_t> before(COUNT), after(COUNT);
    for (int i = 0; i < COUNT; ++i) {
        ChangeSomeFields(random, MutableBytesOf(before[i]), ENTITY_FIELDS);
        after[i] = before[i];
        if (i % 4 != 0) ChangeSomeFields(random, MutableBytesOf(after[i]), ENTITY_FIELDS);
        // Numbers rise with the index and are the same in both lists, so old and new states can be
        // matched in order.
        before[i].number = after[i].number = 3 * i;
    }
    const entityState_t baseline{};
    const auto baselineOf = [&](int32_t) { return &baseline; };
    // Some entities leave, some arrive, and the others change or stay.
    const auto list = [](const std::vector<entityState_t>& states, int skipped) {
        std::vector<const entityState_t*> pointers;
        for (int i = 0; i < COUNT; ++i) {
            // With 3 skipped in the old list and 7 in the new one, entity 3 arrives and is coded
            // against the baseline, while entity 7 is removed.
            if (i % 10 != skipped) pointers.push_back(&states[i]);
        }
        return pointers;
    };
    const auto cache = std::make_unique<EntityDeltaCache>();
    // Each copy of the old states is new to the cache, which soon runs out of room to remember them.
    std::vector<std::vector<entityState_t>> copies(40, before);
    const auto expectSame = [&](const std::vector<entityState_t>& known, uint32_t generation, int size) {
        Message plain(size), cached(size);
        MSG_WriteDeltaEntities(plain, list(known, 3), list(after, 7), baselineOf);
        // `use` comes before the write, so that deltas remembered under another generation are not
        // taken for current ones.
        cache->use(generation);
        MSG_WriteDeltaEntities(cached, list(known, 3), list(after, 7), baselineOf, cache.get());
        EXPECT_EQ(BitsOf(cached), BitsOf(plain)) << size;
        EXPECT_EQ(ToVector(cached.contents()), ToVector(plain.contents())) << size;
        EXPECT_EQ(cached.overflowed, plain.overflowed) << size;
        return plain.bitPos;
    };

    const int bits = expectSame(before, 1, MAX_MSGLEN);
    // The repeated generations can be served from the cache; the step from 1 to 2 makes it start
    // afresh.
    for (const uint32_t generation : {1, 1, 2, 2}) expectSame(before, generation, MAX_MSGLEN);
    // Ever larger buffers move the overflow through the whole message. A remembered delta must
    // stop at the same bit as one coded anew.
    for (int size = 1; size < bits / 8 + 3; size += 5) expectSame(before, 2, size);
    // The same addresses hold other states once the generation moves on.
    for (entityState_t& state : before) ChangeSomeFields(random, MutableBytesOf(state), ENTITY_FIELDS);
    expectSame(before, 3, MAX_MSGLEN);
    for (const auto& known : copies) expectSame(known, 4, MAX_MSGLEN);
}

TEST_F(DeltaTest, BadNumbersAndCountsAreDropErrors) {
    entityState_t entity{};
    playerState_t player{};
    Message msg;
    for (const int number : {1024, -1}) {
        entity.number = number;
        EXPECT_EQ(ErrorFrom([&] { MSG_WriteDeltaEntity(msg, nullptr, &entity, false); }),
                  DropError("MSG_WriteDeltaEntity: Bad entity number: " + std::to_string(number)));
        EXPECT_EQ(ErrorFrom([&] { MSG_ReadDeltaEntity(msg, entity, entity, number); }),
                  DropError("Bad delta entity number: " + std::to_string(number)));
    }

    // Lowest bit first, this says not removed, then changed. The 52 that follows is one more than
    // the 51 fields there are.
    MSG_WriteBits(msg, 0b10, 2);
    MSG_WriteU8(msg, 52);
    MSG_WriteU8(msg, 49);
    MSG_StartReadingBits(msg);
    EXPECT_EQ(ErrorFrom([&] { MSG_ReadDeltaEntity(msg, entity, entity, 0); }),
              DropError("invalid entityState field count"));
    // The first pass reads the 49 written above. The second finds the message used up, and the
    // missing count must be refused just the same.
    for (const char* count : {"too high", "past the end"}) {
        EXPECT_EQ(ErrorFrom([&] { MSG_ReadDeltaPlayerState(msg, nullptr, player); }),
                  DropError("invalid playerState field count"))
            << count;
    }
}

TEST_F(DeltaTest, ShownetTracesWhatIsRead) {
    const entityState_t entity{.number = 5, .pos = {.trTime = 1, .trBase = {1.5f}}};
    const playerState_t player{.commandTime = 1, .ammo = {1}};
    // The 47 bits leave out the entity number, which the caller reads: 9 for flags and count, 13
    // for the time and 25 for the float.
    const std::string entityLines = "  3: #5   pos.trTime:1 pos.trBase[0]:1.500000  (47 bits)\n  2: #5   remove\n";
    const std::pair<const char*, std::string> cases[] = {
        {"1", ""},
        {"-1", entityLines},
        {"-2", "  0: playerstate commandTime:1  (36 bits)\n"},
        {"4", entityLines + "  0: playerstate commandTime:1 PS_AMMO  (36 bits)\n"},
    };
    for (const auto& [level, trace] : cases) {
        Cvar_ForceSet("cl_shownet", level);
        SentEntity({}, &entity);
        SentEntity(entity, nullptr);
        SentPlayer(nullptr, player);
        EXPECT_EQ(TakeOutput(), trace) << level;
    }
}

}  // namespace
