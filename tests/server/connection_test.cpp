// A client's life, from its challenge to its drop, through real packets.
#include <deque>

#include "core/command_args.h"
#include "core/zone.h"
#include "filesystem/references.h"
#include "network/message/adaptive_huffman.h"
#include "server/clients/channel.h"
#include "server/clients/country.h"
#include "server/clients/drop.h"
#include "server/clients/gamestate.h"
#include "server/clients/server_commands.h"
#include "server/clients/slots.h"
#include "server/fixtures/server_test.h"
#include "server/fixtures/test_client.h"
#include "server/level/configstrings.h"

namespace {

using testing::EndsWith;
using testing::StartsWith;

constexpr std::string_view ACCEPTED = "connectResponse";

class ConnectionTest : public ServerTest {
protected:
    /// A client at a host of its own.
    TestClient& stranger(int32_t protocol = PROTOCOL_VERSION) {
        return strangers.emplace_back(server, Formatted<32>("198.51.100.%i:27960", strangers.size() + 1), protocol);
    }

    /// A "connect" with exactly this user information.
    std::string connectRaw(const netAddr_t& from, const std::string& userinfo) {
        // The size is read before the buffer grows to 2,048 bytes, which leave room should the
        // compressed form be longer than the text. Compression starts at byte 8, just after
        // "connect ", so that the command itself stays readable.
        std::string request = "connect \"" + userinfo + '"';
        msg_t msg;
        const auto size = static_cast<int32_t>(request.size());
        request.resize(2048);
        MSG_InitByteMode(msg, BytesOfArray(std::span(request)));
        msg.curSize = size;
        Huffman_CompressMessage(msg, 8);
        return server.ask(from, AsText(msg.contents()));
    }

    // "challengeResponse " has 18 characters, and the challenge is what follows. If the server
    // gives no answer, substr throws and the test fails here.
    std::string challengeFor(const netAddr_t& from) { return server.ask(from, "getchallenge").substr(18); }

    /// Makes the scripted game keep the client commands that it gets, with '|' after each word.
    void listenToCommands() {
        // This takes the place of any earlier handler, and a test that sets onCall afterwards
        // stops the listening. The bars show where words end: "vote|map a|" is two words and not
        // three.
        game.onCall = [&](const GameCall& call) {
            if (call.call != GAMEVM_CLIENT_COMMAND) return 0;
            heard.emplace_back();
            for (int i = 0; i < Cmd_ArgCount(); ++i) heard.back().append(Cmd_Arg(i)) += '|';
            return 0;
        };
    }

    // A deque leaves its elements where they are when it grows at the end, so the references that
    // stranger() returned stay valid.
    std::deque<TestClient> strangers;
    TestClient& ann = stranger();
    std::vector<std::string> heard;
};

TEST_F(ConnectionTest, AChallengeHoldsForOneAddressAndTwoTimeSlots) {
    const std::string challenge = challengeFor(ann.address);
    // The client's own number, here -5, is echoed behind the challenge, followed by the protocol.
    // The challenge is the same as before, since neither the address nor the time slot has
    // changed.
    EXPECT_EQ(server.ask(ann.address, "getchallenge -5"), "challengeResponse " + challenge + " -5 71");
    const std::string userinfo = "\\protocol\\71\\zxport\\1\\challenge\\" + challenge;
    const std::string incorrect = "print\nIncorrect challenge, please reconnect.\n";
    // The challenge is bound to the whole address: another port is refused just as another host
    // is.
    EXPECT_EQ(connectRaw(AddressOf("198.51.100.1:27961"), userinfo), incorrect);
    EXPECT_EQ(connectRaw(AddressOf("198.51.100.2:27960"), userinfo), incorrect);

    // A slot lasts 16,384 ms. A challenge from slot 0 still holds in slot 1, up to 32,767, but not
    // from 32,768 = 2 * 16,384, where slot 2 begins, nor at 49,152, the start of slot 3.
    for (const int32_t late : {32768, 49152}) {
        svs.serverTime = late;
        EXPECT_EQ(connectRaw(ann.address, userinfo), incorrect);
    }
    svs.serverTime = 32767;
    EXPECT_EQ(connectRaw(ann.address, userinfo), "connectResponse " + challenge);
    // A connect from the server's own machine is not held to a challenge: the made-up 9 is
    // accepted and echoed.
    EXPECT_EQ(connectRaw(AddressOf("localhost"), "\\protocol\\71\\zxport\\1\\challenge\\9"), "connectResponse 9");

    Cvar_ForceSet("ui_singlePlayerActive", "1");
    EXPECT_EQ(server.ask(ann.address, "getchallenge"), "");
}

TEST_F(ConnectionTest, ABadRequestIsRefusedButNotWithoutLimit) {
    const std::string challenge = "\\challenge\\" + challengeFor(ann.address);
    // Each request lacks one thing or has it wrong, and the refusal names it. Version 68 passes
    // the check that stops 70, so the last case gets as far as its missing zxport.
    const std::pair<std::string, std::string> cases[] = {
        {"\\protocol\\71\\zxport\\1", "Missing challenge in userinfo."},
        {challenge + "\\zxport\\1", "Missing protocol in userinfo."},
        {challenge + "\\protocol\\70\\zxport\\1", "Server uses protocol version 71 (yours is 70)."},
        {challenge + "\\protocol\\68", "Missing zxport in userinfo."},
    };
    for (const auto& [userinfo, refusal] : cases)
        EXPECT_EQ(connectRaw(ann.address, userinfo), "print\n" + refusal + '\n');

    // Only a long address with a short challenge outgrows the room that the handshake's own keys leave.
    const netAddr_t neighbour = AddressOf("[fe80:1111:2222:3333:4444:5555:6666:7777]:1");
    Cvar_ForceSet("sv_clientTLD", "1");
    std::string shortChallenge;
    // The challenge that ends the loop belongs to the current time slot, so the request below can
    // still use it.
    while ((shortChallenge = challengeFor(neighbour)).size() > 9) {
        server.clock.advance(20'000);  // past the rate limit
        svs.serverTime += 20'000;      // into another time slot, which has another challenge
    }
    // The reader keeps 1,023 characters of the line, and the command with its opening quote takes
    // 9 of them. 1,014 is thus the longest user information that arrives whole, and what makes it
    // too long is the address that the server adds.
    std::string full = "challenge\\" + shortChallenge + "\\protocol\\71\\zxport\\1\\x\\";
    full.resize(1014, 'x');
    EXPECT_THAT(connectRaw(neighbour, full), StartsWith("print\nUserinfo string length exceeded."));

    server.clock.advance(20'000);
    int answers = 0;
    // Every stranger has another address, so these ten are a bound on the refusals to all hosts
    // together. The next loop asks from one address and finds the bound for a single host.
    for (int i = 0; i < 20; ++i) answers += !connectRaw(stranger().address, "\\no\\challenge").empty();
    EXPECT_EQ(answers, 10);
    answers = 0;
    for (int i = 0; i < 20; ++i) answers += !server.ask(ann.address, "getchallenge").empty();
    EXPECT_EQ(answers, 10);
    // Ann's requests have used up her allowance, so that a proper connect goes unanswered as well.
    EXPECT_EQ(ann.connect(), "");
}

TEST_F(ConnectionTest, AConnectThatThePacketReaderCutIsRefused) {
    // The reader keeps 1,023 characters of the line, and so would keep a name cut short; the client's own key makes
    // room for the address once it is taken out.
    const std::string userinfo = "\\client\\" + std::string(300, 'c') + "\\protocol\\71\\zxport\\1\\challenge\\" +
                                 challengeFor(ann.address) + "\\name\\" + std::string(800, 'n');
    EXPECT_EQ(connectRaw(ann.address, userinfo),
              "print\nUserinfo string length exceeded.  Try removing setu cvars from your config.\n");
    // A long name alone is no reason to refuse: with 600 characters the line is read whole.
    EXPECT_EQ(ann.connect("\\name\\" + std::string(600, 'n')), ACCEPTED);
}

TEST_F(ConnectionTest, AHostsConnectionsCountOnceTheyHaveSpoken) {
    Cvar_ForceSet("sv_maxclientsPerIP", "2");
    // All three share Ann's host and differ from her only by port.
    TestClient second(server, "198.51.100.1:2"), third(server, "198.51.100.1:3"), fourth(server, "198.51.100.1:4");
    second.zxport = 2;
    ann.join();
    second.join(CS_CONNECTED);
    // At this point second has connected but sent nothing since, so only Ann counts and a third is
    // let in. Once second has acknowledged, the host has its two and the fourth is refused.
    EXPECT_EQ(third.connect(), ACCEPTED);
    second.acknowledge();
    EXPECT_EQ(fourth.connect(), "print\nToo many connections.\n");
}

TEST_F(ConnectionTest, AReconnectWaitsAndThenTakesOverItsSlot) {
    stranger().join();
    const svClient_t& slot = ann.join();
    // The wait is 3,000 ms and is rounded up to whole seconds. After 1,504 ms, 1,496 are left,
    // which reads as 2 seconds; after 1,000 more, 496 are left, which reads as 1; the last 496 end
    // it.
    server.pass(1504);
    EXPECT_EQ(ann.connect(), "print\nReconnecting, please wait 2 seconds.\n");
    server.pass(1000);
    EXPECT_EQ(ann.connect(), "print\nReconnecting, please wait 1 second.\n");
    // A reconnect that comes too early leaves the running connection as it was.
    EXPECT_EQ(slot.state, CS_ACTIVE);
    server.pass(496);
    EXPECT_EQ(ann.connect("\\name\\Back"), ACCEPTED);
    EXPECT_THAT(TakeOutput(), HasSubstr("198.51.100.1:reconnect\n"));
    EXPECT_EQ(slot.state, CS_CONNECTED);
    EXPECT_EQ(slot.name, "Back");

    // A newcomer gets the slot that has rested longest, and one who returns its own.
    SV_DisconnectSlot(ann.slot(), "gone");
    server.pass(3000);
    EXPECT_EQ(SV_ClientNumber(stranger().join()), 2);
    EXPECT_EQ(&ann.join(), &slot);
    EXPECT_THAT(TakeOutput(), HasSubstr("198.51.100.1: reuse slot 1\n"));
}

TEST_F(ConnectionTest, APasswordIsMatchedByItselfAloneAndNeverByTheDotsThatStandForWhatARequestCannotCarry) {
    // Every slot is private, so a connect takes one only with the password.
    Cvar_ForceSet("sv_privateClients", "4");
    std::string saidAtConnect;
    // Tries one password both ways and returns whether rcon and whether the private slot accepted
    // it. The clock moves on so that the rate limits do not answer in their place, and the output
    // is taken before the rcon request, so that only the connect's own words are kept.
    const auto opens = [&](std::string_view password, const std::string& given) {
        Cvar_ForceSet("rconPassword", password);
        Cvar_ForceSet("sv_privatePassword", password);
        server.clock.advance(1000);
        TakeOutput();
        const std::string connected = stranger().connect("\\name\\Ann\\password\\" + given);
        saidAtConnect += TakeOutput();
        const std::string answer = server.ask(stranger().address, "rcon " + given + " echo IN");
        // Only these two answers count. Silence from a rate limit would otherwise pass for a wrong
        // password, and the test would prove nothing.
        EXPECT_THAT(answer, testing::AnyOf("print\nIN\n", "print\nBad rconpassword.\n")) << given;
        EXPECT_THAT(connected, testing::AnyOf("connectResponse", "print\nServer is full.\n")) << given;
        return std::pair(answer == "print\nIN\n", connected == "connectResponse");
    };
    // A byte that a request cannot carry arrives as a dot, one for each byte and not for each
    // letter. "100%" arrives as "100.", and "a%b." as "a.b.", in which the last dot is a real one.
    // Neither that form nor the password itself may open anything.
    const struct {
        const char* password;
        std::vector<std::string> given;  // Dots, the form that arrives, the password itself, a neighbouring byte.
    } UNMATCHED[]{
        {"\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C",
         {"............", "\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C",
          "\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8D", "......"}},
        {"caf\xE9", {"....", "caf.", "caf\xE9", "caf\xE8", "cafe"}},
        {"caf\xC3\xA9", {".....", "caf..", "caf\xC3\xA9", "caf\xC3\xA8", "caf."}},
        {"100%", {"....", "100.", "100%", "100$", "100"}},
        {"a%b.", {"a.b.", "a%b.", "a%b%"}},
    };
    // The collected output is emptied after each password, so every one of them has to bring about
    // its own warning.
    for (const auto& [password, given] : UNMATCHED) {
        for (const std::string& request : given) {
            EXPECT_EQ(opens(password, request), std::pair(false, false)) << password << " by " << request;
        }
        // The reader gives such bytes as dots, so no connect can match: its first asking says so, before a frame.
        EXPECT_THAT(std::exchange(saidAtConnect, {}),
                    HasSubstr("sv_privatePassword holds characters that a request cannot carry"))
            << password;
    }
    // A dot in the password is no obstacle in itself: "a.b" can be sent as it stands and matches.
    for (const char* password : {"sesame", "a.b"}) EXPECT_EQ(opens(password, password), std::pair(true, true));
}

TEST_F(ConnectionTest, PrivateSlotsNeedThePasswordAndTheHostDisplacesABot) {
    // Slots 0 and 1 are kept back. Clients without the right password get 2 and 3, and "KEY" does
    // not pass for "key". The next is told that the server is full although two slots are free,
    // while the right password gets slot 0.
    Cvar_ForceSet("sv_privateClients", "2");
    EXPECT_EQ(SV_ClientNumber(ann.join(CS_ACTIVE, "\\password\\")), 2);
    Cvar_ForceSet("sv_privatePassword", "key");
    EXPECT_EQ(SV_ClientNumber(stranger().join(CS_ACTIVE, "\\password\\KEY")), 3);
    EXPECT_EQ(stranger().connect(), "print\nServer is full.\n");
    EXPECT_EQ(SV_ClientNumber(stranger().join(CS_ACTIVE, "\\password\\key")), 0);

    TestClient host(server, "localhost");
    // The host may take a bot's place but not a player's, and here players hold the public slots.
    // With 63, more private slots than there are slots at all, there is nothing left to search,
    // and it must end in the same error.
    for (const char* privateSlots : {"2", "63"}) {
        Cvar_ForceSet("sv_privateClients", privateSlots);
        EXPECT_EQ(ErrorFrom([&] { host.connect(); }), DropError("server is full on local connect"));
    }
    Cvar_ForceSet("sv_privateClients", "0");
    server.startMap("killserver; map yard");
    // With bots in all the slots the host gets the last one, 3, and the players' message names the
    // bot that had to go.
    for (int i = 0; i < TestServer::SLOTS; ++i) server.seatBot();
    EXPECT_EQ(SV_ClientNumber(host.join(CS_CONNECTED)), 3);
    EXPECT_THAT(server.takeCommands(svs.slots[0]), ElementsAre("print \"Bot3^7 only bots on server\n\""));
    EXPECT_EQ(Info_ValueForKey(host.slot().userinfo, "ip"), "localhost");
}

TEST_F(ConnectionTest, TheGameMayRefuseAndNeverHearsOfAClientThatIsGone) {
    // A text from the game refuses the client, and 0 lets it in. The refused client leaves its
    // slot free, so the disconnect below finds nobody to drop and the game hears of nothing but
    // the connect.
    game.onCall = [&](const GameCall& call) { return call.call == GAMEVM_CONNECT_CLIENT ? game.put("Closed") : 0; };
    EXPECT_EQ(ann.connect(), "print\nClosed\n");
    SV_DisconnectSlot(svs.slots[0], "again");
    EXPECT_EQ(svs.slots[0].state, CS_FREE);
    EXPECT_THAT(game.takeCalls(), ElementsAre(GameCall{GAMEVM_CONNECT_CLIENT, 0, 1, 0}));

    // The farewell overflows the queue, and the game asks for the same drop once more.
    game.onCall = nullptr;
    svClient_t& slot = stranger().join();
    for (int i = 0; i < MAX_RELIABLE_COMMANDS; ++i) SV_QueueServerCommand(slot, "noise");
    // The game disconnects the same slot from within the drop call. The one recorded call shows
    // that the inner request ended without asking the game again.
    game.onCall = [&](const GameCall&) { return SV_DisconnectSlot(slot, "twice"), 0; };
    game.takeCalls();
    SV_DisconnectSlot(slot, "once");
    EXPECT_THAT(game.takeCalls(), ElementsAre(GameCall{GAMEVM_DROP_CLIENT, 0}));
    EXPECT_EQ(slot.state, CS_ZOMBIE);

    game.onCall = nullptr;
    TestClient& bob = stranger();
    bob.join();
    game.takeCalls();
    bob.command("userinfo \\x\\" + std::string(1005, 'x'));
    EXPECT_THAT(game.takeCalls(), ElementsAre(GameCall{GAMEVM_DROP_CLIENT, 1}));
    // A dropped client's slot lives on as a zombie, which gives its farewell time to be sent.
    server.pass(200);
    bob.receive();
    EXPECT_EQ(bob.commands.back(), "disconnect \"userinfo string length exceeded\"");
}

TEST_F(ConnectionTest, NoUserinfoCanForgeOrHideTheAddressAndCountry) {
    Cvar_ForceSet("sv_clientTLD", "1");
    // The server's own keys are taken out in any spelling, as is a key without a value at the end.
    // A handicap of 101 becomes 100, and so does 00050, which is not written as plain 50. In the
    // last case name has its separator and an empty value, so it stays.
    const std::pair<std::string, std::string> cases[] = {
        {"\\ip\\1.1.1.1\\name\\A\\IP\\2.2.2.2\\tld\\SE\\Tld\\NO", "\\name\\A"},
        {"\\name\\A\\dangling", "\\name\\A"},
        {"\\name\\A\\", "\\name\\A"},
        {"\\name\\A\\ip", "\\name\\A"},
        {"\\name\\A\\handicap\\101\\dangling", "\\name\\A\\handicap\\100"},
        {"\\name\\A\\handicap\\00050", "\\name\\A\\handicap\\100"},
        {"\\handicap\\50\\name\\", "\\handicap\\50\\name\\"},
    };
    Cvar_ForceSet("sv_reconnectlimit", "0");
    TestClient neighbour(server, "192.168.0.9:27960");
    // Each text goes in twice, with the connect and with a later userinfo command, and both ways
    // have to keep the same. The server's address and country stand at the end.
    for (const auto& [sent, kept] : cases) {
        server.clock.advance(2000);
        const svClient_t& slot = neighbour.join(CS_ACTIVE, sent);
        EXPECT_EQ(slot.userinfo.view(), kept + "\\ip\\192.168.0.9\\tld\\**");
        neighbour.command("userinfo \"" + sent + '"');
        EXPECT_EQ(slot.userinfo.view(), kept + "\\ip\\192.168.0.9\\tld\\**");
        EXPECT_EQ(game.takeCalls().back(), GameCall{GAMEVM_CLIENT_INFO_CHANGED});
    }

    // This setting turns a semicolon in a command's words into a space for the game, but the user
    // information keeps its own. The name is cut to 31 characters, the semicolon and 30 letters,
    // and the keys after it survive.
    ScriptedGame::vm().forceDataChecks = true;
    neighbour.command("userinfo \"\\name\\;" + std::string(40, 'n') + "\\a\\b\"");
    EXPECT_THAT(neighbour.slot().userinfo.c_str(), StartsWith("\\name\\;" + std::string(30, 'n') + "\\a\\b\\ip"));

    // The address fits and the country does not.
    neighbour.command("userinfo \\x\\" + std::string(1003, 'x'));
    EXPECT_EQ(neighbour.slot().state, CS_ZOMBIE);
}

TEST_F(ConnectionTest, RatesFollowTheWishWithinTheServersBounds) {
    // A rate of 0 means no limit, so under sv_maxRate 8000 a wish for 0 or -1 gives 8000. The
    // snaps become an interval: 20 a second is 1000 / 20 = 50 ms, 0 counts as 1 and gives 1000 ms,
    // and 999 stops at 125, which is 8 ms. The settings add up from row to row.
    const struct {
        const char *settings, *userinfo;
        int32_t rate, snapshotMsec;
    } cases[] = {
        {"sv_maxRate 0", "\\a\\b", 10000, 8},
        {"sv_maxRate 0", "\\rate\\-5\\snaps\\20", 0, 50},
        {"sv_maxRate 8000", "\\rate\\0\\snaps\\0", 8000, 1000},
        {"sv_maxRate 8000", "\\rate\\-1\\snaps\\999", 8000, 8},
        {"sv_maxRate 8000", "\\rate\\25000", 8000, 8},
        {"sv_minRate 4000", "\\rate\\1", 4000, 8},
    };
    const svClient_t& slot = ann.join();
    for (const auto& [settings, userinfo, rate, snapshotMsec] : cases) {
        server.run(settings);
        server.clock.advance(1000);
        ann.command(Formatted<64>("userinfo %s", userinfo));
        EXPECT_EQ(std::pair(slot.rate, slot.snapshotMsec), std::pair(rate, snapshotMsec)) << userinfo;
    }

    TestClient neighbour(server, "10.0.0.1:1");
    // A client on the local network has no limit, whatever it wishes. Once sv_lanForceRate is off,
    // the next frame applies the wish by itself, with no new userinfo, and 5000 lies between the
    // bounds of 4000 and 8000.
    EXPECT_EQ(neighbour.join(CS_ACTIVE, "\\rate\\5000").rate, 0);
    server.run("sv_lanForceRate 0");
    server.pass(8);
    EXPECT_EQ(neighbour.slot().rate, 5000);
}

TEST_F(ConnectionTest, CountriesComeFromTheTableAndGoIntoTheAnnouncement) {
    using namespace std::string_literals;
    const auto countryOf = [](std::string_view host) { return std::string(SV_CountryOf(AddressOf(host))); };
    // The ranges come first, 8 bytes each, and then two letters for each: 24 + 6 = 30 bytes for
    // three. 24 + 1 = 25 fits no number of entries. The s suffix matters, since without it a
    // literal would end at its first zero byte.
    const std::string ranges = "\1\0\0\0\1\0\0\xFF"s + "\xC6\x33\x64\2\xC6\x33\x64\3" + "\xC8\0\0\0\xFF\xFF\xFF\xFF"s;
    server.run("developer 1; sv_clientTLD 1");
    EXPECT_EQ(countryOf("1.0.0.0"), "");
    server.files.root().write("ip4db.dat", ranges + "A");
    EXPECT_EQ(countryOf("1.0.0.0"), "");
    EXPECT_THAT(TakeOutput(), HasSubstr("SV_LoadIP4DB(ip4db.dat): invalid file size 25\n"));
    server.files.root().write("ip4db.dat", ranges + "AUciEU");
    EXPECT_EQ(countryOf("1.0.0.0"), "");
    EXPECT_EQ(TakeOutput(), "^3invalid ip4db entry #1: range=[c6336402..c6336403], tld=ci\n");
    // After the bad entry, a corrected file makes no difference until the server has started a map
    // again.
    server.files.root().write("ip4db.dat", ranges + "AUCIEU");
    EXPECT_EQ(countryOf("1.0.0.0"), "");

    server.startMap("killserver; map yard");
    // The first four hosts stand just before, on and just after the edges of one range, both ends
    // of which belong to it. A private address gets "**", and an IPv6 one has no country.
    const std::pair<const char*, const char*> hosts[] = {
        {"0.255.255.255", ""}, {"1.0.0.0", "AU"},    {"1.0.0.255", "AU"},   {"1.0.1.0", ""},
        {"223.1.2.3", "EU"},   {"172.16.0.1", "**"}, {"[2001:db8::1]", ""},
    };
    for (const auto& [host, code] : hosts) EXPECT_EQ(countryOf(host), code) << host;
    EXPECT_EQ(TakeOutput(), "ip4db: 3 entries loaded\n");

    // The older command has the same ending, but has been sent.
    svClient_t& listener = server.seat(3);
    SV_QueueServerCommand(listener, "print \"Old connected\n\"");
    // The game announces each newcomer twice. Only the first of the two gets the country, so the
    // second shows that the search stops after one match. Ann's address is in no range, and Bob's
    // is in the second.
    game.onCall = [](const GameCall& call) {
        if (call.call != GAMEVM_CONNECT_CLIENT) return 0;
        for (const char* name : {"New", "Twice"}) SV_SendCommandText(nullptr, "print \"%s connected\n\"", name);
        return 0;
    };
    ann.join(CS_CONNECTED);
    TestClient& bob = stranger();
    bob.join(CS_PRIMED);
    EXPECT_THAT(server.takeCommands(listener),
                ElementsAre("print \"Old connected\n\"", "print \"New ^7connected (Unknown Location)\n\"",
                            "print \"Twice connected\n\"", "print \"New ^7connected (^1CI^7, Cote d'Ivoire)\n\"",
                            "print \"Twice connected\n\""));
    bob.command("locations");
    EXPECT_THAT(bob.printed, HasSubstr(" CI Cote d'Ivoire\n"));
}

TEST_F(ConnectionTest, TheGamestateCarriesTheLevelAndIsRepeatedOnlyWhenLost) {
    game.onCall = [&](const GameCall& call) {
        // The entity has to exist when the game starts, because the baselines are made from what
        // is there then. The handler is therefore set before startMap.
        if (call.call == GAMEVM_INIT) game.link(100, {1, 2, 50}, {}).s.modelindex = 9;
        return 0;
    };
    server.startMap();
    SV_SetConfigstring(1023, "last");
    svClient_t& slot = ann.join(CS_PRIMED);
    EXPECT_EQ(ann.configstrings[1023], "last");
    EXPECT_EQ(ann.baselines, (std::map<int32_t, entityState_t>{{100, game.entity(100).s}}));
    EXPECT_EQ(std::pair(ann.serverId, ann.feed), std::pair(svLevel.levelSerial, svLevel.pakFeed));

    // As far as the server can tell, it may still be on its way.
    ann.serverId = 0;
    ann.acknowledge();
    EXPECT_EQ(ann.gamestates, 1);
    // Ten rounds over 1,200 ms in which Ann claims not to have the level bring four more
    // gamestates and not ten, as each is given time to arrive.
    for (int i = 0; i < 10; ++i) {
        server.pass(120);
        ann.receive();
        ann.serverId = 0;
        ann.acknowledge();
    }
    EXPECT_EQ(ann.gamestates, 5);

    ann.serverId = svLevel.levelSerial;
    // Ann has not entered yet, so this change waits for her and follows once she does.
    SV_SetConfigstring(7, "meanwhile");
    game.takeCalls();
    // The first user command brings the client into the level. It is remembered as the latest but
    // not run as a move, so the game hears of the entry alone.
    ann.move({{.serverTime = 5, .weapon = 3}});
    EXPECT_THAT(game.takeCalls(), ElementsAre(GameCall{GAMEVM_ENTER_CLIENT}));
    EXPECT_EQ(slot.lastUsercmd.weapon, 3);
    EXPECT_THAT(server.takeCommands(slot), ElementsAre("cs 7 \"meanwhile\""));

    // A restart numbers the level anew, so a command still meant for the old one is passed over.
    // That alone does not bring another gamestate.
    server.run("map_restart 0");
    EXPECT_FALSE(ann.command("say too late"));
    EXPECT_EQ(ann.gamestates, 5);
}

TEST_F(ConnectionTest, AGamestateThatCannotArriveDropsItsClient) {
    // This character's code has 8 bits, so that the gamestate grows by a byte with each.
    const int32_t space = SV_GamestateSpaceLeft();
    for (const int32_t index : {10, 11}) SV_SetConfigstring(index, std::string(7000, 'a'));
    // Two strings of 7,000 characters take 14,000 bytes; the 8 allow for what goes along with
    // them.
    EXPECT_NEAR(SV_GamestateSpaceLeft(), space - 14'000, 8);

    Cvar_ForceSet("sv_reconnectlimit", "0");
    int32_t largest = 0;
    // Starts above what SV_GamestateSpaceLeft() admits and adds one byte a turn until the server
    // reports the overflow. The largest length seen is thus that of the longest gamestate that
    // still fits.
    for (int length = SV_GamestateSpaceLeft() + 700; ann.printed.empty(); ++length) {
        SV_SetConfigstring(12, std::string(length, 'a'));
        server.clock.advance(1000);
        const svClient_t& slot = ann.join(CS_CONNECTED);
        ann.acknowledge();
        largest = std::max(largest, slot.netchan.unsentLength);
    }
    EXPECT_EQ(largest, 16380);
    EXPECT_EQ(ann.printed, "print\n^1SERVER ERROR: gamestate overflow\n");
    EXPECT_EQ(ann.slot().state, CS_ZOMBIE);

    // The host runs the server itself, so for it the overflow is raised as an error and not sent
    // as a message.
    TestClient host(server, "localhost");
    SV_SetConfigstring(13, "a little more");
    EXPECT_EQ(ErrorFrom([&] { host.join(); }), DropError("gamestate overflow"));
}

TEST_F(ConnectionTest, ImpossibleAcknowledgementsChangeNothing) {
    for (const int32_t protocol : {LEGACY_PROTOCOL_VERSION, PROTOCOL_VERSION}) {
        TestClient& client = stranger(protocol);
        svClient_t& slot = client.join(CS_ACTIVE, "\\rate\\0");
        for (int i = 0; i < 100; ++i) {
            SV_QueueServerCommand(slot, "noise");
            client.nextSnapshot();
            client.move();
        }
        // With one command outstanding, command + 1 is the newest that the server has queued, and
        // command + 2 does not exist yet.
        SV_QueueServerCommand(slot, "pending");
        const int32_t message = client.messageAcknowledge;
        const int32_t command = client.commandAcknowledge;
        // The first three quote an impossible message. The last two quote a possible one, so that
        // only the command number is wrong; even then the message number is not taken over.
        const std::pair<int32_t, int32_t> cases[] = {
            {message + 1, command},     {INT32_MAX, command},     {-1, command},
            {message - 1, command + 2}, {message - 1, INT32_MAX},
        };
        for (const auto& quoted : cases) {
            std::tie(client.messageAcknowledge, client.commandAcknowledge) = quoted;
            EXPECT_FALSE(client.command("say no"));
            EXPECT_EQ(std::pair(slot.lastAckedMessage, slot.reliableAcknowledge), std::pair(message, command));
        }
        // One that has left the ring cannot be asked for again.
        client.commandAcknowledge = command - MAX_RELIABLE_COMMANDS;
        EXPECT_FALSE(client.command("say no"));
        // The server gives up on what can no longer be repeated and counts everything up to the
        // newest command, "pending", as received.
        EXPECT_EQ(slot.reliableAcknowledge, command + 1);
    }
}

TEST_F(ConnectionTest, EachUserCommandRunsOnceAndInOrder) {
    const svClient_t& slot = ann.join();
    std::vector<int32_t> times;
    game.onCall = [&](const GameCall& call) {
        if (call.call == GAMEVM_CLIENT_MOVE) times.push_back(slot.lastUsercmd.serverTime);
        // The disconnect calls the game, and so this handler, once more while the button is still
        // down. The second request finds the client already dropped.
        if (slot.lastUsercmd.buttons) SV_DisconnectSlot(ann.slot(), "pressed");
        return 0;
    };
    const auto at = [](int32_t time) { return usercmd_t{.serverTime = time, .forwardMove = 5}; };
    ann.move({at(10), at(20)});
    // Of these only 30 and 40 run: 10 and 20 have run already, 25 comes after 30, and 9000 is
    // later than the packet's last command, 40.
    ann.move({at(10), at(20), at(30), at(9000), at(25), at(40)});
    ann.move({});
    // One more than a packet may hold, so none of the 33 runs and 50 is missing from the times.
    // The empty packet before it is refused as well.
    ann.move(std::vector(33, at(50)));
    ann.send([](msg_t& msg) { MSG_WriteU8(msg, 77); });
    EXPECT_EQ(TakeOutput(),
              "cmdCount < 1\ncmdCount > MAX_PACKET_USERCMDS\nWARNING: bad command byte 77 for client 0\n");
    // Command 60 gets its client dropped while the packet is still being worked through, so 70
    // must not run.
    ann.move({{.serverTime = 60, .buttons = 1}, at(70)});
    EXPECT_THAT(times, ElementsAre(10, 20, 30, 40, 60));
}

TEST_F(ConnectionTest, ClientCommandsRunOnceAndAGapDropsTheClient) {
    listenToCommands();
    const svClient_t& slot = ann.join();
    // Puts several commands into one packet under chosen numbers, which command() would count up
    // by itself.
    const auto sendNumbered = [&](std::initializer_list<int32_t> numbers) {
        ann.send([&](msg_t& msg) {
            for (const int32_t number : numbers) {
                MSG_WriteU8(msg, clm_clientCommand);
                MSG_Write32(msg, number);
                MSG_WriteString(msg, Formatted<16>("c%i", number));
            }
        });
    };
    sendNumbered({1, 2});
    // Numbers up to the last one run are repeats and are skipped, however far back they lie; only
    // 3 is new.
    sendNumbered({INT32_MIN, 1, 2, 3});
    // Line breaks inside a word reach the game as spaces, so that they cannot begin another
    // command. The semicolon is replaced only after forceDataChecks is set. "Disconnect" with a
    // capital is not the server's own command and goes to the game.
    ann.command("vote \"map a\nquit\r;b\"");
    ScriptedGame::vm().forceDataChecks = true;
    ann.command("Disconnect \"a;b\"");
    ann.command("locations");
    // Six commands have run, so 7 is due. 9 leaves a gap that drops the client, after which even
    // the 7 behind it is ignored.
    sendNumbered({9, 7});
    EXPECT_THAT(heard, ElementsAre("c1|", "c2|", "c3|", "vote|map a quit ;b|", "Disconnect|a b|", "locations|"));
    EXPECT_THAT(TakeOutput(), StartsWith("Client Ann lost 4 clientCommands\n"));
    EXPECT_EQ(slot.state, CS_ZOMBIE);
}

TEST_F(ConnectionTest, FloodsAreCutWhetherTheClientPlaysOrLoads) {
    listenToCommands();
    for (const clientSlotState_t state : {CS_PRIMED, CS_ACTIVE}) {
        TestClient& client = stranger();
        client.join(state);
        heard.clear();
        int renamed = 0;
        for (int i = 0; i < 20; ++i) {
            // The surplus chat is accepted from the client but kept from the game, which hears 8
            // of the 20. A surplus userinfo is not carried out, and 5 get through.
            EXPECT_TRUE(client.command("say spam"));
            renamed += client.command("userinfo \\name\\Spam");
        }
        EXPECT_EQ(std::pair(heard.size(), renamed), std::pair(std::size_t{8}, 5));

        // A second later there is room for one more userinfo and for two commands, which makes 8 +
        // 2 = 10 heard.
        server.clock.advance(1000);
        EXPECT_TRUE(client.command("userinfo \\name\\Patient"));
        for (int i = 0; i < 5; ++i) client.command("say more");
        EXPECT_EQ(heard.size(), 10U);
    }
    Cvar_ForceSet("sv_floodProtect", "0");
    // The allowance is still used up, so only the changed setting can let this through.
    strangers.back().command("say free");
    EXPECT_EQ(heard.back(), "say|free|");
}

TEST_F(ConnectionTest, QueuedMessagesFollowInOrderUpToABound) {
    // Makes the gamestate too large for one packet. It leaves in fragments, and whatever follows
    // has to wait in the queue.
    SV_SetConfigstring(10, std::string(4000, 'a'));
    TestClient& old = stranger(LEGACY_PROTOCOL_VERSION);
    svClient_t& slot = old.join(CS_PRIMED);
    // Taken after the join, so that the later comparisons show whether every queued copy has been
    // released.
    const int64_t zoneBytes = Z_BytesInUse(TAG_GENERAL);

    // Each is encoded with the command that it acknowledges, which is no longer the newest when it leaves.
    int accepted = 0;
    for (int i = 0; i < 10; ++i) accepted += old.command(Formatted<16>("donedl %i", i));
    // Each accepted request brings another gamestate: three and the one from the join make the
    // four below.
    EXPECT_EQ(accepted, 3);
    server.pass(4000);
    old.receive();
    EXPECT_EQ(old.gamestates, 4);
    EXPECT_EQ(Z_BytesInUse(TAG_GENERAL), zoneBytes);

    // One message is on its way and MAX_QUEUED_MESSAGES wait behind it, which is why the loop runs
    // once more than the bound. The next one drops the client, and the drop has to release the
    // whole queue.
    for (int i = 0; i <= MAX_QUEUED_MESSAGES; ++i) SV_SendClientGameState(slot);
    EXPECT_EQ(slot.state, CS_PRIMED);
    SV_SendClientGameState(slot);
    EXPECT_EQ(slot.state, CS_ZOMBIE);
    EXPECT_EQ(Z_BytesInUse(TAG_GENERAL), zoneBytes);
}

TEST_F(ConnectionTest, APureServerLetsInOnlyAFullAndHonestList) {
    server.files.writeArchive("a.pk3", {{"vm/cgame.zvm", "one"}});
    server.files.writeArchive("b.pk3", {{"vm/ui.zvm", "two"}});
    server.startMap("sv_pure 1; sv_reconnectlimit 0; map yard");
    const int32_t a = FS_PakContainingFile("vm/cgame.zvm")->pureSum;
    const int32_t b = FS_PakContainingFile("vm/ui.zvm")->pureSum;
    const int32_t id = svLevel.levelSerial;
    const int32_t feed = svLevel.pakFeed;
    using Text = FixedString<128>;
    // After the level's number come the sums of the archives with the game's two modules, then
    // those of all archives in use. The last number is the feed combined by exclusive or with each
    // of these and with their count, 2.
    const Text honest = Formatted<128>("cp %i %i %i @ %i %i %i", id, a, b, a, b, feed ^ a ^ b ^ 2);

    // In turn: the count is left out, the two modules are swapped, one archive is named twice, a
    // sum is unknown, the separator is wrong, the list ends early, and nothing is given. In the
    // third and fourth the last number is right, as a ^ a cancels out and a ^ 1 with a count of 1
    // gives a, so only the sums themselves can give them away.
    for (const Text& list : {
             Formatted<128>("cp %i %i %i @ %i %i %i", id, a, b, a, b, feed ^ a ^ b),
             Formatted<128>("cp %i %i %i @ %i %i %i", id, b, a, a, b, feed ^ a ^ b ^ 2),
             Formatted<128>("cp %i %i %i @ %i %i %i", id, a, b, a, a, feed ^ 2),
             Formatted<128>("cp %i %i %i @ %i %i", id, a, b, a ^ 1, feed ^ a),
             Formatted<128>("cp %i %i %i - %i", id, a, b, feed),
             Formatted<128>("cp %i %i %i @", id, a, b),
             Text("cp"),
         }) {
        server.clock.advance(1000);
        // What was queued before the refusal still reaches the client at once; the farewell
        // follows with a later frame.
        SV_QueueServerCommand(ann.join(CS_PRIMED), "pending");
        ann.commands.clear();
        ann.command(list);
        EXPECT_THAT(ann.commands, ElementsAre("pending")) << list.view();
        server.pass(200);
        ann.receive();
        EXPECT_THAT(ann.commands.back(), EndsWith("Unpure client detected. Invalid .PK3 files referenced!\""));
    }

    const svClient_t& slot = ann.join(CS_PRIMED);
    const int gamestates = ann.gamestates;
    // A list for an earlier level is passed over and not judged. The client stays where it is, and
    // its move brings the gamestate again instead of letting it in.
    ann.command(Formatted<32>("cp %i nonsense", id - 1));
    ann.move();
    EXPECT_EQ(std::pair(slot.state, ann.gamestates), std::pair(CS_PRIMED, gamestates + 1));
    ann.command(honest);
    ann.move();
    EXPECT_EQ(slot.state, CS_ACTIVE);
    // This withdraws the accepted list, so that the next move drops even a client that is already
    // playing.
    ann.command("vdr");
    ann.move();
    EXPECT_EQ(server.takeCommands(ann.slot()).back(), "disconnect \"Cannot validate pure client!\"");
}

}  // namespace
