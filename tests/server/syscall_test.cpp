// The game module's system calls, made by their plain numbers, and the services lent to the bot library.
#include <numbers>

#include "api/botlib.h"
#include "base/rotation.h"
#include "server/bots/debug_polygons.h"
#include "server/clients/server_commands.h"
#include "server/fixtures/server_test.h"

namespace {

const RaisedError OUT_OF_RANGE = DropError("program tried to bypass data segment bounds");
const RaisedError NULL_POINTER = DropError("program passed a null pointer to a system call");
const RaisedError BAD_ENTITY = DropError("SV_SvEntityForGentity: bad gEnt");

// The library, the host services and `seen` live at file scope because the fake functions are
// lambdas without captures and cannot reach the fixture.
botlib_api_t library;
botlib_host_t host;

/// What the fake library was last given.
std::string seen;

// Keeps the services so that tests can call them as the library would, and empties the function
// table so that no handler survives from an earlier test. The server gets a pointer to the table
// itself, so a handler assigned later takes effect.
const botlib_api_t* ConnectFakeLibrary(int version, const botlib_host_t& services) {
    EXPECT_EQ(version, 2);
    host = services;
    library = {};
    return &library;
}

class SyscallTest : public ServerTest {
protected:
    SyscallTest() : ServerTest({.connectBotLibrary = ConnectFakeLibrary}) {}

    int32_t trap(int number, const auto&... args) { return game.trap(number, args...); }
    // The module gets a float result as the bits of an integer, so they are reinterpreted and not
    // converted.
    float floatTrap(int number, const auto&... args) { return std::bit_cast<float>(trap(number, args...)); }
    // Returns nothing when the call succeeds, which some tests expect.
    std::optional<RaisedError> failure(int number, const auto&... args) {
        return ErrorFrom([&] { trap(number, args...); });
    }

    /// The address of the last `size` bytes that a range may cover.
    static int32_t last(int32_t size) { return static_cast<int32_t>(ScriptedGame::vm().dataMask) - size; }
    std::string_view text() const { return game.textAt(buffer); }

    const int32_t buffer = game.reserve(2048);
};

TEST_F(SyscallTest, TheGameRunsAnOperatorsRotationAndWhatItRefusesNamesASecretWithoutItsValue) {
    // What the game queues runs restricted, and so does the rotation that it runs; each entry keeps the next.
    server.run(
        "set d1 \"set sv_privatePassword round2; echo one; set nextmap vstr d2\"; "
        "set d2 \"echo two; set nextmap vstr d1\"; set nextmap vstr d1");
    std::string rounds;
    // The rounds run d1, d2 and d1 again. The refused assignment does not stop the rest of its
    // entry, so each round still names its successor and the third leaves d2 as the next.
    for (int round = 0; round < 3; ++round) {
        trap(14, EXEC_APPEND, "vstr nextmap\n");
        rounds += server.run("");
    }
    EXPECT_EQ(rounds,
              "^3Restricted source tried to set \"sv_privatePassword\" ...\none\ntwo\n"
              "^3Restricted source tried to set \"sv_privatePassword\" ...\none\n");
    EXPECT_EQ(Cvar_StringByName("nextmap"), "vstr d2");
}

TEST_F(SyscallTest, VariablesAndCommandsRespectTheModulesLimits) {
    const int32_t copy = game.put(moduleCvar_t{});
    trap(3, copy, "g_speed", "320", CVAR_ARCHIVE);
    trap(5, "g_speed", "400.5");
    trap(4, copy);
    EXPECT_EQ(game.at<moduleCvar_t>(copy).value, 400.5f);
    // A null value puts the variable back to the default it was registered with.
    trap(5, "g_speed", 0);
    EXPECT_EQ(trap(6, "g_speed"), 320);
    // A size of 3 leaves room for two letters of "yard" and the terminator.
    trap(7, "mapname", buffer, 3);
    EXPECT_EQ(text(), "ya");

    Cvar_Get("cl_key", "secret", CVAR_HIDDEN_FROM_MODULES);
    trap(7, "cl_key", buffer, 64);
    EXPECT_EQ(text(), "");
    // Registering a hidden variable must not hand over its value through the module's copy either.
    trap(3, copy, "cl_key", "", 0);
    EXPECT_NE(game.at<moduleCvar_t>(copy).string, "secret");
    // The values are numerals so that the integer forms, trap 6 and the copy's integer field,
    // would give them away as well.
    for (const auto& [password, value] : {std::pair{"rconPassword", "424242"}, {"sv_privatePassword", "31337"}}) {
        Cvar_UserSet(password, value);
        trap(7, password, buffer, 64);
        EXPECT_EQ(text(), "") << password;
        EXPECT_EQ(trap(6, password), 0) << password;
        trap(3, copy, password, "", 0);
        EXPECT_NE(game.at<moduleCvar_t>(copy).integer, ParseInt(value)) << password;
    }
    trap(14, EXEC_NOW, "set vm_game 0");  // What it runs has its restrictions.
    EXPECT_EQ(Cvar_StringByName("vm_game"), "2");

    game.onCall = [&](const GameCall&) {
        // Reads the last argument by count; the quotes keep "two three" together as one.
        trap(9, trap(8) - 1, buffer, 64);
        trap(14, EXEC_APPEND, Formatted<64>("echo got %s\n", text()).view());
        return 1;
    };
    EXPECT_EQ(server.run("gamecommand one \"two three\"\n"), "got two three\n");
}

TEST_F(SyscallTest, FilesAreWrittenListedReadAndClosedWithTheModule) {
    const int32_t handle = game.put(0);
    trap(10, "notes/a.txt", handle, FSOM_WRITE);
    trap(12, "abcdef", 6, game.at<int32_t>(handle));
    trap(13, game.at<int32_t>(handle));
    EXPECT_EQ(trap(38, "notes", ".txt", buffer, 64), 1);
    EXPECT_EQ(text(), "a.txt");
    // Opening for reading returns the file's length, here the 6 bytes written above.
    EXPECT_EQ(trap(10, "notes/a.txt", handle, FSOM_READ), 6);
    trap(45, game.at<int32_t>(handle), 4, FSSEEK_START);
    EXPECT_EQ(trap(11, buffer, 10, game.at<int32_t>(handle)), 2);
    // From offset 4 of "abcdef" only "ef" is left. The read adds no terminator, so the two bytes
    // land on the "a.txt" of the listing and the rest of it shows through.
    EXPECT_EQ(text(), "eftxt");
    // Handle 0 ends the call before the address and the length are looked at, so -1 for both
    // raises nothing.
    EXPECT_EQ(trap(11, -1, -1, 0), 0);
    // The handle from the second open is left open on purpose, for the shutdown to report and
    // close.
    EXPECT_THAT(server.run("killserver"), HasSubstr("notes/a.txt leaked filehandle"));
}

TEST_F(SyscallTest, ClientsAreReachedByNumberAndBadNumbersIgnored) {
    svClient_t& first = server.seat(0);
    svClient_t& second = server.seat(1, CS_PRIMED);
    // -1 addresses everyone and 1 the second client, while -2 and 4 name no slot. The first client
    // therefore gets one command and the second two.
    for (const int32_t client : {-2, -1, 1, 4}) trap(17, client, "100%");
    EXPECT_EQ(std::pair(server.takeCommands(first).size(), server.takeCommands(second).size()),
              std::pair(size_t{1}, size_t{2}));

    trap(21, 1, "\\name\\" + std::string(40, 'n'));
    trap(20, 1, buffer, 8);
    // Eight bytes hold seven characters and the terminator. The name taken from the same text is
    // cut to 31.
    EXPECT_EQ(text(), "\\name\\n");
    EXPECT_EQ(second.name, std::string(31, 'n'));
    first.lastUsercmd = {.serverTime = 77, .upMove = -5};
    trap(36, 0, buffer);
    EXPECT_EQ(game.at<usercmd_t>(buffer), first.lastUsercmd);

    for (const int32_t client : {-1, 4, 3, 0}) trap(16, client, "cheating");
    // Slot 3 is within range but unused, so dropping it must leave it free.
    EXPECT_EQ(std::pair(first.state, svs.slots[3].state), std::pair(CS_ZOMBIE, CS_FREE));
}

TEST_F(SyscallTest, TheLevelsTextsCanBeRead) {
    trap(18, 9, "nine");
    trap(19, 9, buffer, 64);
    EXPECT_EQ(text(), "nine");
    trap(18, 9, 0);
    trap(19, 9, buffer, 64);
    EXPECT_EQ(text(), "");
    trap(22, buffer, 1024);
    EXPECT_EQ(Info_ValueForKey(text(), "mapname"), "yard");

    std::vector<std::string> tokens;
    while (trap(37, buffer, 6)) tokens.emplace_back(text());
    // A buffer of 6 cuts each token to five characters: "classname" becomes "class" and
    // "worldspawn" becomes "world".
    EXPECT_EQ(tokens.front() + tokens[1] + tokens[2] + tokens.back(), "{classworld}");

    EXPECT_EQ(trap(700, buffer, 64, "svf_self_portal2_vxe"), 1);
    EXPECT_EQ(trap(700, buffer, 64, "other"), 0);
    // The unknown name returned 0 and left the buffer alone, so the value of the first query,
    // which ignored letter case, is still there.
    EXPECT_EQ(text(), "131072");
}

TEST_F(SyscallTest, TheWorldIsTracedWithBoxesAndCapsules) {
    const Vec3 half = Splat(16);
    game.link(70, {0, 200, 64}, {-half, half}, CFLAG_ENTITYBOX).serverFlags = SVF_USECAPSULE;
    const auto fraction = [&](int call, auto mins, auto maxs, int32_t pass) {
        trap(call, buffer, Vec3{100, 230, 64}, mins, maxs, Vec3{0, 230, 64}, pass, CFLAG_ENTITYBOX);
        return game.at<traceResult_t>(buffer).moveFraction;
    };
    // Null bounds make the trace a point. At y 230 it passes the entity, whose side ends at 216.
    EXPECT_EQ(fraction(24, 0, 0, -1), 1);
    // Naming entity 70 as the one to skip lets the same capsule through.
    EXPECT_EQ(fraction(43, -half, half, 70), 1);
    // The capsules' axes pass 30 apart and their radii add up to 32, so they touch at x = sqrt(32
    // * 32 - 30 * 30), about 11.1, a fraction near 0.89. Boxes would meet at x = 32, a fraction of
    // 0.68. Numbers that name no entity skip nothing and raise nothing.
    for (const int32_t pass : {-1, 1023, 1024, INT32_MIN}) EXPECT_NEAR(fraction(43, -half, half, pass), 0.88, 0.03);

    // Corner to corner, two boxes meet where two capsules do not.
    const Vec3 corner{26, 226, 64};
    EXPECT_EQ(trap(44, corner - half, corner + half, game.entityAddress(70)), 0);
    // Without the flag the entity counts as a box again, so the box test finds contact.
    game.entity(70).serverFlags = 0;
    EXPECT_EQ(trap(33, corner - half, corner + half, game.entityAddress(70)), 1);
    EXPECT_EQ(trap(25, Vec3{0, 200, 64}, -1), CFLAG_ENTITYBOX);
    EXPECT_EQ(trap(32, corner - half, corner + half, buffer, 4), 1);
    // Once unlinked, the entity is no longer found by the area query.
    trap(31, game.entityAddress(70));
    EXPECT_EQ(trap(32, corner - half, corner + half, buffer, 4), 0);
}

TEST_F(SyscallTest, MemoryAndMathematics) {
    EXPECT_EQ(trap(100, buffer, 'x', 8), buffer);
    EXPECT_EQ(trap(102, buffer, "abcdef", 3), buffer);
    // Source and target overlap. "abc" has to move up whole by one byte, which gives "aabc" before
    // the remaining x's.
    EXPECT_EQ(trap(101, buffer + 1, buffer, 3), buffer + 1);
    EXPECT_EQ(text(), "aabcxxxx");
    // A copy shorter than the count is padded with zeros up to it, so bytes 1 to 6 are cleared and
    // the eighth keeps its x.
    trap(102, buffer, "z", 7);
    EXPECT_EQ((game.at<std::array<char, 8>>(buffer)), (std::array<char, 8>{'z', 0, 0, 0, 0, 0, 0, 'x'}));
    EXPECT_EQ(trap(112, buffer, INT32_MIN), 11);
    // A sign, 39 digits, the point and six decimals make 47 characters, the longest result a
    // finite float can have here.
    EXPECT_EQ(trap(113, buffer, -std::numeric_limits<float>::max()), 47);
    EXPECT_THAT(text(), testing::EndsWith(".000000"));

    EXPECT_FLOAT_EQ(floatTrap(103, PI / 6), 0.5f);
    EXPECT_FLOAT_EQ(floatTrap(104, PI), -1);
    EXPECT_FLOAT_EQ(floatTrap(105, 1.0f, 0.0f), PI / 2);
    EXPECT_EQ(floatTrap(106, 2.0f), std::numbers::sqrt2_v<float>);
    EXPECT_EQ(std::pair(floatTrap(110, -1.5f), floatTrap(111, -1.5f)), std::pair(-2.0f, -1.0f));

    const int32_t vector = game.put(Vec3{0.5f, 1.5f, -2.6f});
    trap(42, vector);
    // Halves go to the even neighbour: 0.5 becomes 0 and 1.5 becomes 2.
    EXPECT_EQ(game.at<Vec3>(vector), (Vec3{0, 2, -3}));
    // Null leaves out a result the caller does not want; here only the second of the three
    // directions is written.
    trap(108, Vec3{}, 0, vector, 0);
    EXPECT_EQ(game.at<Vec3>(vector), (Vec3{0, -1, 0}));
    trap(109, vector, Vec3{0, 0, 1});
    EXPECT_EQ(std::pair(game.at<Vec3>(vector).z, Length(game.at<Vec3>(vector))), std::pair(0.0f, 1.0f));
    const int32_t matrix = game.put(Mat3{{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}});
    // The first factor is also the output, so the product must not overwrite elements that it has
    // yet to read.
    trap(107, matrix, Mat3{{{2, 0, 0}, {0, 3, 0}, {0, 0, 4}}}, matrix);
    EXPECT_EQ(game.at<Mat3>(matrix), (Mat3{{{0, 3, 0}, {0, 0, 4}, {2, 0, 0}}}));
}

TEST_F(SyscallTest, GameDataMustLieInsideTheModule) {
    const int32_t entities = game.entityAddress(0);
    const int32_t players = game.playerAddress(0);
    const int32_t end = ScriptedGame::vm().dataLength & ~3;
    // Each row spoils one argument. The two huge sizes are chosen for their products: 1024 *
    // 0x400000 and 64 * 0x4000000 are both 2^32, which is 0 in 32 bits. The row with 2 entities
    // ends 4 bytes too far, and the last has room for 63 clients instead of 64.
    const struct {
        std::array<int32_t, 5> args;
        std::string complaint;
    } CASES[] = {
        {{entities, 0, 516, players, 468}, "bad entity count 0"},
        {{entities, -1, 516, players, 468}, "bad entity count -1"},
        {{entities, 1025, 516, players, 468}, "bad entity count 1025"},
        {{entities, 1, 512, players, 468}, "bad entity size 512"},
        {{entities, 1, 518, players, 468}, "bad entity size 518"},
        {{entities, 1024, 0x400000, players, 468}, "bad entity size 4194304"},
        {{end - 2 * 516 + 4, 2, 516, players, 468}, "entities located out of data segment"},
        {{entities, 1, 516, players, -468}, "bad game client size -468"},
        {{entities, 1, 516, players, 0x4000000}, "bad game client size 67108864"},
        {{entities, 1, 516, end - 63 * 468, 468}, "clients located out of data segment"},
    };
    for (const auto& [args, complaint] : CASES) {
        EXPECT_EQ(failure(15, args[0], args[1], args[2], args[3], args[4]),
                  DropError("SV_LocateGameData: " + complaint));
    }

    // An array at the very end has no entity for the third slot, and none to own what a trace skips.
    trap(15, end - 2 * 516, 1, 516, players, 468);
    // Slots 0 and 1 are handed out, adding up to 1. Slot 2 would have its entity beyond the
    // segment.
    EXPECT_EQ(trap(34) + trap(34), 1);
    EXPECT_EQ(failure(34), BAD_ENTITY);
    // Entity 1022 cannot be read to learn its owner, so the trace goes on without one instead of
    // failing.
    EXPECT_EQ(failure(24, buffer, Vec3{0, 0, 64}, 0, 0, Vec3{0, 0, 99}, 1022, -1), std::nullopt);
}

TEST_F(SyscallTest, BadArgumentsAreDropErrors) {
    for (const int32_t number : {-1, 46, 114, 212, 319, 424, 582, 701}) {
        EXPECT_EQ(failure(number), DropError("Bad game system trap: " + std::to_string(number)));
    }
    // Called without arguments, so the addresses these calls need are null.
    for (const int32_t number : {0, 1, 4, 23, 24, 33, 36, 42, 112, 211, 303, 520})
        EXPECT_EQ(failure(number), NULL_POINTER) << number;
    EXPECT_EQ(failure(100, 0, 0, 4), NULL_POINTER);

    // An entity is identified by the number in its state, so a false number has to fail just as a
    // null address does.
    game.entity(70).s.number = -1;
    for (const int32_t number : {28, 30, 31}) {
        EXPECT_EQ(failure(number, 0), BAD_ENTITY);
        EXPECT_EQ(failure(number, game.entityAddress(70)), BAD_ENTITY);
    }
    EXPECT_EQ(failure(18, 1024, ""), DropError("SV_SetConfigstring: bad index 1024"));
    // The size is checked before the index: with both wrong the complaint is about the size, and
    // with a size of 1 it is about the index.
    EXPECT_EQ(failure(19, -1, buffer, 0), DropError("SV_GetConfigstring: bufferSize == 0"));
    EXPECT_EQ(failure(19, -1, buffer, 1), DropError("SV_GetConfigstring: bad index -1"));
    EXPECT_EQ(failure(20, 4, buffer, 1), DropError("SV_GetUserinfo: bad index 4"));
    EXPECT_EQ(failure(21, -1, ""), DropError("SV_SetUserinfo: bad index -1"));
    EXPECT_EQ(failure(22, buffer, 0), DropError("SV_GetServerinfo: bufferSize == 0"));
    EXPECT_EQ(failure(23, buffer, 0), DropError("SV_SetBrushModel: NULL"));
    EXPECT_EQ(failure(23, buffer, "door"), DropError("SV_SetBrushModel: door isn't a brush model"));
    EXPECT_EQ(failure(35, 4), DropError("SV_BotFreeClient: bad clientNum: 4"));
    EXPECT_EQ(failure(36, 4, buffer), DropError("SV_GetUsercmd: bad clientNum:4"));

    // The services would take each of these for the engine's own fault.
    EXPECT_EQ(failure(14, 3, "echo").value().kind, ERR_DROP);
    EXPECT_EQ(failure(10, "a.txt", buffer, 4).value().kind, ERR_DROP);
    EXPECT_EQ(failure(10, "vm/zxgame.zvm", buffer, FSOM_WRITE).value().kind, ERR_DROP);
    // Names that the system would take for a file of code, which the filesystem would stop the program for.
    for (const char* name : {"x.dll:", "x.dll::$DATA", "a.zvm::x", "x.pk3::"}) {
        EXPECT_EQ(failure(10, name, buffer, FSOM_APPEND),
                  DropError(std::string("program tried to write the protected file ") + name));
    }
    // A path that leads out of the game's directory is refused through the result, not by an
    // error.
    EXPECT_EQ(trap(10, "../x.txt", buffer, FSOM_WRITE), -1);
    // Fills 70000 bytes and uses their address as a path and as a directory, far longer than a
    // name may be.
    const int32_t endless = trap(100, game.entityAddress(100), 'a', 70000);
    EXPECT_EQ(failure(10, endless, buffer, FSOM_READ).value().kind, ERR_DROP);
    EXPECT_EQ(failure(38, endless, "", buffer, 64).value().kind, ERR_DROP);
    EXPECT_EQ(failure(45, 1, 0, 3).value().kind, ERR_DROP);
    EXPECT_EQ(ErrorFrom([&] {
                  // Creating variables without end has to stop with an error that ends the level
                  // and not the program.
                  for (int count = 0; count < 5000; ++count) trap(5, "v" + std::to_string(count), "1");
              })
                  .value()
                  .kind,
              ERR_DROP);
}

TEST_F(SyscallTest, NothingIsReadOrWrittenBeyondTheSegment) {
    const Vec3 point;
    // In most of these calls a range begins inside the segment and ends beyond it, such as three
    // 4-byte areas where 8 bytes are left. In the first the count itself is the trap: 0x40000001 *
    // 4 is 4 in 32 bits, so the size must be computed wider.
    const std::optional<RaisedError> failures[] = {
        failure(32, point, point, buffer, 0x40000001),
        failure(301, point, point, last(8), 3),
        failure(308, point, point, buffer, last(24), 3),
        failure(575, point, 1, point, 1, 0, last(48), 3, 0),
        failure(564, 3, last(8), buffer, buffer, buffer),
        failure(511, 1, last(264)),
        failure(519, last(324), 0, buffer, 64),
        failure(521, last(252), 0),
        failure(533, 1, last(52)),
        failure(549, last(48), 1, 0, 0),
        failure(557, 1, last(64)),
        failure(559, 1, 1, last(548)),
        failure(580, 1, last(1036)),
        failure(581, 1, last(60), buffer),
        failure(113, last(4), 1.0f),
    };
    EXPECT_THAT(failures, testing::Each(OUT_OF_RANGE));

    game.at<std::array<char, 3>>(last(3)) = {'a', 'b', 'c'};
    // Fills the very last byte, so that the text at last(3) has no terminator before the segment
    // ends.
    ScriptedGame::vm().dataBase[last(0)] = 'd';
    EXPECT_EQ(failure(0, last(3)), OUT_OF_RANGE);
    EXPECT_EQ(failure(102, buffer, last(3), 5), OUT_OF_RANGE);

    // Marks the buffer, so that the last check can tell whether a call with size 0 wrote to it.
    trap(102, buffer, "kept", 5);
    SV_SendCommandText(&server.seatBot(), "unread");
    trap(7, "mapname", buffer, 0);
    trap(9, 0, buffer, 0);
    // All three calls still report success: a size of 0 suppresses the text but not the result.
    EXPECT_EQ(trap(37, buffer, 0) + trap(210, 0, buffer, 0) + trap(700, buffer, 0, "SVF_SELF_PORTAL2_VXE"), 3);
    EXPECT_EQ(text(), "kept");
}

TEST_F(SyscallTest, ABotHasASlotCommandsAndASnapshot) {
    server.seat(0);
    // Slot 0 is taken, so the bots get 1 to 3, and -1 reports that the server is full.
    for (const int32_t expected : {1, 2, 3, -1}) EXPECT_EQ(trap(34), expected);
    // Discards the calls made while the bots were seated, so that the list below holds just the
    // move.
    game.takeCalls();
    for (const int32_t client : {-1, 4, 1}) trap(211, client, usercmd_t{.buttons = 5});
    EXPECT_THAT(game.takeCalls(), ElementsAre(GameCall{GAMEVM_CLIENT_MOVE, 1}));
    EXPECT_EQ(svs.slots[1].lastUsercmd.buttons, 5);

    trap(17, 1, "");
    trap(17, 1, "hello");
    // The empty command is used up and reads as 0, the same as an empty queue, so a 0 does not
    // prove that nothing is waiting.
    for (const int32_t expected : {0, 1, 0}) EXPECT_EQ(trap(210, 1, buffer, 64), expected);
    EXPECT_EQ(text(), "hello");
    EXPECT_EQ(trap(210, 64, buffer, 64), 0);

    game.link(70, {}, {}).serverFlags = SVF_SENDALWAYS;
    server.pass(8);
    // The snapshot holds entity 70 alone. The index past it, a negative index and a negative
    // client all give -1.
    EXPECT_THAT((std::array{trap(209, 1, 0), trap(209, 1, 1), trap(209, 1, -1), trap(209, -1, 0)}),
                ElementsAre(70, -1, -1, -1));

    game.entity(1).serverFlags = SVF_BOTCLIENT | SVF_NOTSENT;
    trap(35, 1);
    // Freeing the bot removes its own flag and leaves the other in place.
    EXPECT_EQ(std::pair(svs.slots[1].state, game.entity(1).serverFlags), std::pair(CS_FREE, SVF_NOTSENT));
}

TEST_F(SyscallTest, EveryShapeOfArgumentReachesTheLibrary) {
    library.BotCharFloatBounded = [](int character, int index, float min, float max) {
        return character + index * min / max;
    };
    // 1 + 3 * 2 / 4 = 2.5 comes out only if both floats arrive by their bits and in the right
    // order.
    EXPECT_EQ(floatTrap(503, 1, 3, 2.0f, 4.0f), 2.5f);

    library.AAS_TraceAreas = [](Vec3, Vec3 end, std::span<int32_t> areas, std::span<Vec3> points) {
        areas.back() = static_cast<int32_t>(end.z);
        return static_cast<int>(points.size());
    };
    // A null address for the points gives an empty span, so the fake returns 0. The areas are
    // written in both calls.
    EXPECT_EQ(trap(308, Vec3{}, Vec3{0, 0, 9}, buffer, 0, 2), 0);
    EXPECT_EQ(trap(308, Vec3{}, Vec3{0, 0, 9}, buffer, buffer + 8, 2), 2);
    // The last of two areas lies 4 bytes into the buffer and receives the end's z.
    EXPECT_EQ(game.at<int32_t>(buffer + 4), 9);

    library.AAS_ForecastMovement = [](aas_move_prediction_t&, const MovementQuery& q) {
        seen = Com_FormatTemp("%i %g %i %i %g %g %i %i %g %i %i %i", q.entity, q.origin.x, q.presenceType, q.onGround,
                              q.velocity.x, q.commandMove.x, q.commandFrames, q.maxFrames, q.frameTime, q.stopEvents,
                              q.stopArea, q.visualize);
        return true;
    };
    // Nearly every argument has a value of its own, so a swapped pair would show in the text. The
    // 12 arrives as 1 because the query holds a truth value.
    EXPECT_EQ(trap(318, buffer, 1, Vec3{2}, 3, 0, Vec3{5}, Vec3{6}, 7, 8, 9.5f, 10, 11, 12), 1);
    EXPECT_EQ(seen, "1 2 3 0 5 6 7 8 9.5 10 11 1");

    library.AAS_ForecastRoute = [](aas_route_forecast_t&, int, Vec3, int, int flags, const RouteForecastLimits& l) {
        seen = Com_FormatTemp("%i %i %i %i %i %i %i", flags, l.maxAreas, l.maxTime, l.stopEvents, l.stopContents,
                              l.stopTravelFlags, l.stopArea);
        return false;
    };
    trap(576, buffer, 1, Vec3{}, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(seen, "3 4 5 6 7 8 9");

    library.BotComposeReplyChat = [](int, std::string_view message, uint32_t, uint32_t,
                                     const BotChatVariables& variables) {
        seen = message;
        for (const auto& variable : variables) seen += variable.value_or("-");
        return true;
    };
    trap(514, 1, "hi ", 0, 0, "a", 0, 0, "d", 0, 0, 0, "h");
    // A null variable arrives as missing, which the fake shows as a dash, so each letter's place
    // among the eight can be read off.
    EXPECT_EQ(seen, "hi a--d---h");

    library.BotPickNearbyGoal = [](int, Vec3, BotInventory inventory, int flags, const bot_goal_info_t* goal,
                                   float time) {
        seen = Com_FormatTemp("%i %i %i %g", inventory.size(), flags, goal ? goal->area : -1, time);
        return true;
    };
    // The module passes no length for the inventory, so the span runs to the end of the segment:
    // 43 bytes hold 10 whole integers.
    trap(536, 1, Vec3{}, last(43), 6, bot_goal_info_t{.area = 5}, 1.5f);
    EXPECT_EQ(seen, "10 6 5 1.5");

    library.BotSubstituteSynonyms = [](std::span<char> words, uint32_t) { seen = std::to_string(words.size()); };
    trap(521, "short", 0);
    // The text is changed in place, so the library gets 256 bytes to work in, however short the
    // words are.
    EXPECT_EQ(seen, "256");
    library.GeneticParentsAndChildSelection = [](std::span<const float> ranks, int32_t&, int32_t&, int32_t& child) {
        return (child = static_cast<int32_t>(ranks.back())) != 0;
    };
    // With a count of 2 the last rank is 7; the 3 behind it stays out of the span. The child is
    // written back through its address.
    EXPECT_EQ(trap(564, 2, Vec3{1, 7, 3}, buffer + 4, buffer + 8, buffer), 1);
    EXPECT_EQ(game.at<int32_t>(buffer), 7);
}

TEST_F(SyscallTest, TheLibraryIsSetUpOnlyWithBotsEnabled) {
    library.BotLibInitialize = [] { return BOTERR_ITEM_CONFIG; };
    // The handler is set, yet the result is 0, so the library was not asked on a map without bots.
    EXPECT_EQ(trap(200), 0);
    server.startMap("bot_enable 1; map lanes");
    EXPECT_EQ(trap(200), BOTERR_ITEM_CONFIG);
}

TEST_F(ServerTest, WithoutALibraryItsCallsFail) {
    server.startMap("bot_enable 1; map lanes");
    // The plain fixture connects no library. These two calls report that by their results, the
    // next by an error.
    EXPECT_EQ(game.trap(200) + game.trap(201), -2);
    EXPECT_EQ(ErrorFrom([&] { game.trap(304); }), DropError("Bad game system trap: 304"));
}

TEST_F(SyscallTest, TheLibraryIsLentTheWorldAndTheConsole) {
    // Kind 5 is left out because it raises an error instead of printing, as checked below.
    for (const int kind : {1, 2, 3, 4, 6}) host.print(static_cast<botlib_print_type>(kind), "x\n");
    EXPECT_EQ(TakeOutput(), "x\n^3Warning: x\n^1Error: x\n^1Fatal: x\nunknown print type\n");
    EXPECT_EQ(ErrorFrom([] { host.print(BOTPRINT_EXIT, "x"); }), DropError("^1Exit: x"));
    EXPECT_EQ(ErrorFrom([] { host.hunkAlloc(8); }), DropError("SV_Bot_HunkAlloc: Alloc with marks already set"));

    const botlib_trace_t floor = host.traceBox({0, 200, 100}, {}, {0, 200, -100}, -1, CFLAG_SOLID);
    EXPECT_EQ(std::tuple(floor.entity, floor.plane.normal.z, floor.contents), std::tuple(ENTITY_WORLD, 1.0f, 0));
    // The floor at 0 is halfway between 100 and -100.
    EXPECT_NEAR(floor.fraction, 0.5, 0.001);
    // An entity number out of range leaves the trace unobstructed and raises nothing.
    EXPECT_EQ(host.traceEntity({}, {}, {}, 5000, -1).fraction, 1);
    EXPECT_EQ(host.bspModelBounds(1, {}).maxs, (Vec3{553, -127, 129}));
    // Any rotation widens the bounds to a cube around the origin that reaches as far as the
    // furthest corner, so even a turn of one degree changes z this much.
    EXPECT_NEAR(host.bspModelBounds(1, {0, 0, 1}).mins.z, -Length({553, 257, 129}), 0.01);

    // Its files are named after the map, which the system could take for code.
    fsHandle_t file = 1;
    EXPECT_EQ(host.fileOpen("maps/x.dll:.aas", file, FSOM_WRITE), -1);
    EXPECT_EQ(file, 0);
    EXPECT_EQ(TakeOutput(), "SV_BotOpenFile: Invalid filename extension: 'dll'.\n");

    server.seatBot();
    game.takeCalls();
    for (const int client : {-1, 0, 1, 4}) host.clientCommand(client, "say hi");
    // The numbers -1, 1 and 4 belong to no bot, so the module hears of the command once, for
    // client 0.
    EXPECT_THAT(game.takeCalls(), ElementsAre(GameCall{GAMEVM_CLIENT_COMMAND, 0}));
}

TEST_F(SyscallTest, DebugPolygonsComeFromASmallPool) {
    // 129 points are one too many and -1 is no count. Both give 0, which stands for no polygon.
    EXPECT_EQ(trap(39, 1, 129, buffer) + trap(39, 1, -1, buffer), 0);
    EXPECT_EQ(trap(39, 1, 128, buffer), 1);
    // The polygon made above still holds the one place in the pool, so the line gets 0.
    EXPECT_EQ(host.debugLineNew(), 0);
    for (const int32_t number : {-1, 0, 2, 1}) trap(40, number);
    // Numbers 0 and 2 name nothing that is in use and are ignored. The third is a new line,
    // possible again because the loop above has freed polygon 1.
    for (const int32_t number : {0, 2, host.debugLineNew()}) host.debugLineSet(number, {}, {0, 0, 10}, 3);

    // Static because the drawing callback captures nothing, and therefore cleared by hand for a
    // repeated run.
    static std::vector<Vec3> drawn;
    drawn.clear();
    library.BotLibTestHook = [](int bits, std::string_view, Vec3, Vec3) { return seen = std::to_string(bits), 0; };
    server.run("bot_enable 1; devmap lanes; bot_debug 1; killserver");
    SV_RenderBotDebugPolys(
        [](int, std::span<const Vec3> points) { drawn.insert(drawn.end(), points.begin(), points.end()); });
    // The line from the origin to z 10 is drawn as a strip 4 units wide: two points at the start,
    // 2 to either side, then two at the end in the opposite order, which closes the outline
    // without crossing.
    EXPECT_THAT(drawn, ElementsAre(Vec3{2, 0, 0}, Vec3{-2, 0, 0}, Vec3{-2, 0, 10}, Vec3{2, 0, 10}));
    EXPECT_EQ(seen, "4");
}

}  // namespace
