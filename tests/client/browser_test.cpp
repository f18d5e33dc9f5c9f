// The server lists as the menu sees them, the traffic that fills them, and the remote console.
#include "client/browser/pings.h"
#include "client/browser/status.h"
#include "client/fixtures/client_test.h"

namespace {

using namespace std::string_literals;
using enum uiTrap_t;

constexpr std::string_view MASTER = "198.51.100.9:27950";
constexpr std::string_view INFO =
    "infoResponse\n\\protocol\\71\\hostname\\Yard\\mapname\\yard\\clients\\3"
    "\\sv_maxclients\\8\\game\\pelvar\\gametype\\4\\minping\\5\\maxping\\250"
    "\\punkbuster\\6\\g_needpass\\1\\g_humanplayers\\2";

std::string Host(int number) { return "10.0." + std::to_string(number / 256) + "." + std::to_string(number % 256); }
std::string Server(int number) { return Host(number) + ":27960"; }

/// The server as a master lists it.
std::string Listed(int number) { return "\\\x0A\0"s + char(number / 256) + char(number % 256) + "\x6D\x38"; }
// A slash as the marker, 16 address bytes and the port in network order: 0x6D39 is 27961, one
// above the 27960 that Listed() writes as 0x6D38.
const std::string LISTED_IPV6 = "/\x20\x01\x0D\xB8"s + std::string(11, '\0') + "\x07\x6D\x39";
// As long as an IPv4 entry, seven bytes. Its backslash is the marker behind the last server, and
// the s suffix keeps the zero bytes, which a plain literal would lose on conversion.
const std::string LIST_END = "\\EOT\0\0\0"s;

class BrowserTest : public ClientTest {
protected:
    BrowserTest() {
        for (int slot = 0; slot < MAX_PING_SLOTS; ++slot) CL_ClearPing(slot);
        CL_ServerStatus(std::nullopt, std::nullopt);
        Cvar_ForceSet("sv_master2", "198.51.100.9");
    }

    /// The text that a call puts into the buffer that follows its other arguments.
    std::string text(uiTrap_t call, const auto&... args) {
        // The initial text tells a call that wrote nothing, which leaves "untouched", from one
        // that wrote an empty string.
        const int32_t buffer = ui.put("untouched");
        ui.reserve(1024);
        ui.trap(call, args..., buffer, 1024);
        return std::string(ui.textAt(buffer));
    }

    std::vector<std::string> addresses(ServerSource source) {
        std::vector<std::string> all;
        for (int index = 0; index < ui.trap(ServerCount, source); ++index)
            all.push_back(text(ServerAddress, source, index));
        return all;
    }

    std::pair<std::string, int32_t> ping(int32_t slot) {
        const int32_t address = ui.reserve(64);
        const int32_t time = ui.put(int32_t{-7});
        ui.trap(GetPing, slot, address, 64, time);
        return {std::string(ui.textAt(address)), ui.at<int32_t>(time)};
    }

    /// Each as its destination and its text.
    std::vector<std::string> sent() {
        std::vector<std::string> lines;
        for (const auto& [to, data] : client.takeSent()) {
            EXPECT_EQ(data.substr(0, 4), "\xFF\xFF\xFF\xFF");
            lines.push_back(std::string(NET_AddressToTextWithPort(to)) + " " + data.substr(4));
        }
        return lines;
    }

    // Lists servers 0 to servers - 1 in answers of up to 100, below the 256 that one answer may
    // add. For 4097 that makes 41 answers, the last with 97 entries.
    void fillGlobalList(int servers) {
        RunConsole("globalservers 2 71");
        for (int first = 0; first < servers; first += 100) {
            std::string answer = "getserversResponse";
            for (int number = first; number < std::min(first + 100, servers); ++number) answer += Listed(number);
            client.receiveText(answer + LIST_END, MASTER);
        }
        client.takeSent();
    }
};

// Master 0 means every address that is set, 1 to 5 a single one. An IPv4 master gets "getservers",
// an IPv6 master "getserversExt" with the game's name.
TEST_F(BrowserTest, MastersAreAskedInTheFormThatTheirFamilyKnows) {
    Cvar_ForceSet("sv_master5", "[2001:db8::1]:7");
    Cvar_ForceSet("net_enabled", "3");
    EXPECT_THAT(RunConsole("globalservers 0 68 full empty"),
                HasSubstr("Requesting servers from 198.51.100.9 (198.51.100.9:27950)...\n"));
    EXPECT_THAT(sent(), ElementsAre("198.51.100.9:27950 getservers 68 full empty",
                                    "[2001:db8::1]:7 getserversExt Vexor3Arena 68 full empty"));
    EXPECT_EQ(ui.trap(ServerCount, SOURCE_GLOBAL), -1);
    RunConsole("set net_enabled 2; globalservers 5 71 ffa");
    EXPECT_THAT(sent(), ElementsAre("[2001:db8::1]:7 getserversExt Vexor3Arena 71 ipv6 ffa"));

    Cvar_ForceSet("sv_master3", "[:x:]");
    const std::pair<const char*, const char*> refusals[] = {
        {"globalservers 1", "usage: globalservers <master# 0-5>"},
        {"globalservers 6 71", "usage:"},
        {"globalservers -1 71", "usage:"},
        {"globalservers 1 71", "No master server address given."},
        {"globalservers 3 71", "could not resolve address of master [:x:]"},
    };
    for (const auto& [line, message] : refusals) EXPECT_THAT(RunConsole(line), HasSubstr(message));
    for (const char* name : {"sv_master2", "sv_master3", "sv_master5"}) Cvar_ForceSet(name, "");
    EXPECT_THAT(RunConsole("globalservers 0 71"), HasSubstr("No master server addresses."));
    // Nothing has been taken since the request to master 5, so this also shows that none of the
    // refused commands sent a packet.
    EXPECT_THAT(sent(), IsEmpty());
}

TEST_F(BrowserTest, AMastersEntryCountsOnceAndOnlyWhenAMarkerFollows) {
    const std::string plain = "getserversResponse";
    const std::string extended = "getserversExtResponse";
    // An entry counts once the byte behind it is a marker. Numbers 10 and 92 end their address in
    // a newline and a backslash, which must be read as address bytes. An "x" ends the list, so
    // Listed(2) before it and Listed(3) after it are lost; a slash does the same in a plain
    // answer. The IPv6 entry cut to 9 bytes has, together with LIST_END, 15 bytes behind its
    // marker, too few for the 18 it needs.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {plain + Listed(1) + Listed('\n') + Listed(1) + Listed('\\') + LIST_END, {Server(1), Server(10), Server(92)}},
        {plain + Listed(1) + Listed(2), {Server(1)}},
        {plain + Listed(1) + Listed(2) + "x" + Listed(3) + LIST_END, {Server(1)}},
        {plain + Listed(1) + Listed(2) + LISTED_IPV6 + LIST_END, {Server(1)}},
        {extended + LISTED_IPV6 + Listed(1) + LIST_END, {"[2001:db8::7]:27961", Server(1)}},
        {extended + Listed(1) + LISTED_IPV6.substr(0, 9) + LIST_END, {Server(1)}},
        {plain, {}},
    };
    for (const auto& [answer, servers] : cases) {
        RunConsole("globalservers 2 71");
        client.receiveText(answer, MASTER);
        EXPECT_EQ(addresses(SOURCE_GLOBAL), servers);
    }

    client.receiveText(plain + Listed(1) + LIST_END, "192.0.2.66:27950");
    EXPECT_EQ(ui.trap(ServerCount, SOURCE_GLOBAL), 0);

    // Without LIST_END, and longer than one answer may be: entries 0 to 255 are taken, each
    // confirmed by the marker of the next, and the other 44 are dropped.
    std::string endless = plain;
    for (int number = 0; number < 300; ++number) endless += Listed(number);
    TakeOutput();
    client.receiveText(endless, MASTER);
    EXPECT_EQ(TakeOutput(), "getserversResponse:256 servers parsed (total 256)\n");
}

TEST_F(BrowserTest, VisibleServersArePingedAQueueAtATime) {
    fillGlobalList(41);
    // Index -1 marks the whole list. Server 40 is then taken out again, which leaves 0 to 39,
    // eight more than there are ping slots.
    ui.trap(MarkServerVisible, SOURCE_GLOBAL, -1, 1);
    ui.trap(MarkServerVisible, SOURCE_GLOBAL, 40, 0);
    EXPECT_EQ(ui.trap(UpdateVisiblePings, SOURCE_GLOBAL_ALIAS), 0);
    EXPECT_EQ(ui.trap(UpdateVisiblePings, SOURCE_GLOBAL), 1);
    EXPECT_EQ(ui.trap(PingQueueCount), 32);
    EXPECT_EQ(sent().at(31), Server(31) + " getinfo xxx");

    client.clock.advance(40);
    client.receiveText("infoResponse\n\\protocol\\67\\hostname\\Old", Server(0));
    client.receiveText(INFO, Server(1));
    EXPECT_EQ(text(ServerInfo, SOURCE_GLOBAL_ALIAS, 1),
              "\\hostname\\Yard\\mapname\\yard\\clients\\3\\sv_maxclients\\8\\ping\\40\\minping\\5\\maxping\\250"
              "\\game\\pelvar\\gametype\\4\\nettype\\1\\addr\\10.0.0.1:27960\\punkbuster\\6\\g_needpass\\1"
              "\\g_humanplayers\\2");
    // Server 1 has given back its slot, while the answer of server 0 had the wrong protocol and
    // freed nothing. Two passes therefore lead to one new request, for server 32.
    ui.trap(UpdateVisiblePings, SOURCE_GLOBAL);
    ui.trap(UpdateVisiblePings, SOURCE_GLOBAL);
    EXPECT_THAT(sent(), ElementsAre(Server(32) + " getinfo xxx"));
    EXPECT_THAT(text(ServerInfo, SOURCE_GLOBAL, 32), Not(HasSubstr("Yard")));  // It has inherited that one's slot.

    while (ui.trap(UpdateVisiblePings, SOURCE_GLOBAL)) client.clock.advance(400);
    EXPECT_EQ(sent().size(), 7u);
    // A server that was asked and stayed silent ends at 0, one that was never asked keeps -1.
    EXPECT_EQ(ui.trap(ServerPing, SOURCE_GLOBAL, 0), 0);
    EXPECT_EQ(ui.trap(ServerPing, SOURCE_GLOBAL, 40), -1);
    EXPECT_EQ(text(ServerAddress, SOURCE_GLOBAL, 0), Server(0));  // No backlog could replace it.
    ui.trap(ResetPings, SOURCE_GLOBAL);
    EXPECT_EQ(ui.trap(ServerPing, SOURCE_GLOBAL, 1), -1);
}

TEST_F(BrowserTest, TheBacklogReplacesAServerOnceItHasStayedSilent) {
    // The list holds 4096 servers, so server 4096 goes to the backlog, although the printed total
    // counts it.
    fillGlobalList(MAX_GLOBAL_SERVERS + 1);
    EXPECT_THAT(TakeOutput(), HasSubstr("getserversResponse: 97 servers parsed (total 4097)\n"));
    ui.trap(MarkServerVisible, SOURCE_GLOBAL, 9, 1);
    for (int pass = 0; pass < 3; ++pass) ui.trap(UpdateVisiblePings, SOURCE_GLOBAL);
    EXPECT_EQ(text(ServerAddress, SOURCE_GLOBAL, 9), Server(9));

    client.clock.advance(800);
    for (int pass = 0; pass < 2; ++pass) ui.trap(UpdateVisiblePings, SOURCE_GLOBAL);
    EXPECT_EQ(text(ServerAddress, SOURCE_GLOBAL, 9), Server(MAX_GLOBAL_SERVERS));
    EXPECT_THAT(sent(), ElementsAre(Server(9) + " getinfo xxx", Server(MAX_GLOBAL_SERVERS) + " getinfo xxx"));
}

TEST_F(BrowserTest, ThePingCommandTakesTheSlotsOfSlowServers) {
    const auto answeredAfter = [&](int number, int msec) {
        RunConsole("ping -4 " + Host(number));
        client.clock.advance(msec);
        client.receiveText(INFO, Server(number));
    };
    answeredAfter(1, 200);
    answeredAfter(2, 650);
    EXPECT_EQ(ping(1), std::pair(Server(2), 650));
    // An answer after 650 ms is slow enough to lose its slot, even with unused ones behind it; the
    // 200 ms in slot 0 are kept.
    RunConsole("ping " + Host(3));
    EXPECT_EQ(ping(0), std::pair(Server(1), 200));
    EXPECT_THAT(text(GetPingInfo, 0), HasSubstr("\\g_humanplayers\\2\\nettype\\1"));

    client.clock.advance(799);
    EXPECT_EQ(ping(1), std::pair(Server(3), 0));
    client.clock.advance(1);
    EXPECT_EQ(ping(1), std::pair(Server(3), 800));

    // Server 10 takes slot 1 from the silent server 3, servers 11 to 40 fill slots 2 to 31, and
    // server 41 finds every slot holding a fast answer. Slot 0, filled first, gives way.
    for (int number = 10; number < 42; ++number) answeredAfter(number, 1);
    EXPECT_EQ(ping(0).first, Server(41));  // With none to spare, the oldest.

    ui.trap(ClearPing, 0);
    // Slot 0 has just been emptied, the others lie outside 0 to 31. They read as empty, and
    // clearing them changes nothing, as the count of 31 afterwards shows.
    for (const int32_t slot : {0, -1, 32, INT32_MAX}) {
        ui.trap(ClearPing, slot);
        EXPECT_EQ(ping(slot), std::pair(""s, 0));
        EXPECT_EQ(text(GetPingInfo, slot), "");
    }
    EXPECT_EQ(ui.trap(PingQueueCount), 31);
    EXPECT_EQ(RunConsole("ping; ping -5 10.0.0.1"),
              "usage: ping [-4|-6] <server>\nwarning: only -4 or -6 as address type understood.\n");
}

TEST_F(BrowserTest, ALocalScanListsWhoeverAnswers) {
    ui.trap(MarkServerVisible, SOURCE_LOCAL, 1, 1);
    RunConsole("localservers");
    // Two kinds of address times the four ports from 27960 to 27963 give eight keys. The two
    // counts checked add up to 4, so requests are repeated.
    std::map<std::pair<netAddrType, int>, int> requests;
    for (const auto& [to, data] : client.takeSent()) {
        EXPECT_EQ(data, "\xFF\xFF\xFF\xFFgetinfo xxx");
        ++requests[{to.type, to.portNumber()}];
    }
    EXPECT_EQ(requests.size(), 8u);
    EXPECT_EQ((requests[{ADR_BROADCAST, 27960}] + requests[{ADR_MULTICAST6, 27963}]), 4);

    // A server's remark is printed without the control characters that a terminal obeys.
    client.receiveText(std::string(INFO) + "\0wel\x1b[2Kcome\x07\n"s, Server(0));
    EXPECT_EQ(TakeOutput(), Server(0) + ": wel [2Kcome \n");
    // Server 0 answers a second time here and is not listed twice, or index 127 would hold server
    // 126.
    for (int number = 0; number < 200; ++number) client.receiveText(INFO, Server(number));
    EXPECT_EQ(ui.trap(ServerCount, SOURCE_LOCAL), 128);
    EXPECT_EQ(text(ServerAddress, SOURCE_LOCAL, 127), Server(127));
    EXPECT_EQ(ui.trap(ServerPing, SOURCE_LOCAL, 1), -1);
    EXPECT_EQ(ui.trap(ServerIsVisible, SOURCE_LOCAL, 1), 1);

    RunConsole("localservers; globalservers 2 71");
    client.receiveText(INFO, Server(1));
    EXPECT_EQ(ui.trap(ServerCount, SOURCE_LOCAL), 0);
}

TEST_F(BrowserTest, StatusIsPrintedForTheConsole) {
    EXPECT_THAT(RunConsole("serverstatus"), HasSubstr("Not connected to a server.\n"));
    client.enterGame();
    RunConsole("serverstatus; serverstatus 10.0.0.1");
    EXPECT_THAT(sent(), ElementsAre("203.0.113.1:27960 getstatus", "10.0.0.1:27960 getstatus"));

    const std::string answer = "statusResponse\n\\mapname\\yard\n12 50 \"Ada L\"\n-1 7\n";
    // Server 2 was not asked, so its answer prints nothing and the output holds a single table.
    // The second player's line has no name and is shown as "unknown".
    client.receiveText(answer, Server(2));
    client.receiveText(answer);
    EXPECT_EQ(TakeOutput(),
              "Server settings:\nmapname                 yard\n\nPlayers:\nnum: score: ping: name:\n"
              "0    12     50    \"Ada L\"\n1    -1     7     unknown\n");
}

TEST_F(BrowserTest, StatusIsPolledByTheMenu) {
    EXPECT_EQ(text(ServerStatus, "10.0.0.1"), "untouched");
    // A repeat needs more than 750 ms: at 750 the single packet is still that of the first call,
    // and at 751 a second one goes out.
    client.clock.advance(750);
    text(ServerStatus, "10.0.0.1");
    EXPECT_EQ(sent().size(), 1u);
    client.clock.advance(1);
    text(ServerStatus, "10.0.0.1");
    EXPECT_EQ(sent().size(), 1u);
    client.receiveText("statusResponse\n\\a\\b\n1 2 x\n3 4 y\n", Server(1));
    EXPECT_EQ(text(ServerStatus, "10.0.0.1"), "\\a\\b\\\\1 2 x\\3 4 y\\");
    EXPECT_EQ(TakeOutput(), "");

    for (int number = 2; number < 19; ++number) text(ServerStatus, Host(number));
    EXPECT_EQ(sent().size(), 16u);
    ui.trap(ServerStatus, "10.0.0.5", 0, 0);
    text(ServerStatus, Host(18));
    EXPECT_EQ(sent().size(), 1u);

    std::string crowd = "statusResponse\n\\a\\b\n";
    for (int player = 0; player < 30; ++player) crowd += std::string(500, 'p') + "\n";
    client.receiveText(crowd, Server(18));
    const int32_t large = ui.reserve(20000);
    EXPECT_EQ(ui.trap(ServerStatus, Host(18), large, 20000), 1);
    EXPECT_EQ(ui.textAt(large).size(), 8191u);
    ui.trap(ServerStatus, 0, 0, 0);
    EXPECT_EQ(ui.trap(ServerStatus, Host(18), large, 20000), 0);
}

TEST_F(BrowserTest, TheMenuEditsAndSortsLists) {
    // Returns 1 for an added server, 0 for one that is already listed and -1 for a refusal: a bad
    // address, an unknown list or a full one.
    const auto add = [&](int32_t source, const std::string& address) {
        return ui.trap(AddServer, source, "x", address);
    };
    EXPECT_EQ(add(SOURCE_FAVORITES, "[:x:]"), -1);
    EXPECT_EQ(add(4, Host(1)), -1);
    for (int number = 0; number < 127; ++number) EXPECT_EQ(add(SOURCE_FAVORITES, Host(number)), 1);
    EXPECT_EQ(add(SOURCE_FAVORITES, Server(5)), 0);
    EXPECT_EQ(add(SOURCE_FAVORITES, Host(5) + ":1"), 1);
    EXPECT_EQ(add(SOURCE_FAVORITES, Host(500)), -1);
    ui.trap(RemoveServer, SOURCE_FAVORITES, Host(5));
    EXPECT_EQ(addresses(SOURCE_FAVORITES).at(5), Server(6));
    EXPECT_EQ(addresses(SOURCE_FAVORITES).back(), Host(5) + ":1");

    RunConsole("globalservers 2 71");
    ui.trap(RemoveServer, SOURCE_GLOBAL, Host(1));
    EXPECT_EQ(add(SOURCE_GLOBAL, Host(1)), 1);
    EXPECT_THAT(addresses(SOURCE_GLOBAL), ElementsAre(Server(1)));

    ServerEntry& first = cls.favoriteServers[0];
    ServerEntry& second = cls.favoriteServers[1];
    first.hostName = second.mapName = "a";
    first.mapName = second.hostName = "B";
    // INT32_MIN against 5 would expose a comparison by subtraction, since the difference does not
    // fit into 32 bits and would wrap to a positive number.
    first.clients = second.ping = INT32_MIN;
    first.gameType = second.clients = first.ping = 5;
    // Key 0 compares the host names "a" and "B" without regard to case, or "B" would come first.
    // Keys 1 to 4 are map, clients, game type and ping; 5 is no key and makes the servers equal.
    // The argument after the key reverses the order.
    for (const auto& [key, order] : {std::pair{0, -1}, {1, 1}, {2, -1}, {3, 1}, {4, 1}, {5, 0}}) {
        EXPECT_EQ(ui.trap(CompareServers, SOURCE_FAVORITES, key, 0, 0, 1), order) << key;
        EXPECT_EQ(ui.trap(CompareServers, SOURCE_FAVORITES, key, 1, 0, 1), -order) << key;
    }
    // Indices just past the lists of 128 and 4096, and sources past either end. The negative index
    // is -2 because -1 would mark a whole list.
    for (const auto& [source, index] : {std::pair{3, 128}, {3, -2}, {2, 4096}, {4, 0}, {-1, 0}}) {
        ui.trap(MarkServerVisible, source, index, 1);
        EXPECT_EQ(text(ServerAddress, source, index) + text(ServerInfo, source, index), "");
        EXPECT_EQ(ui.trap(ServerPing, source, index), -1);
        EXPECT_EQ(ui.trap(ServerIsVisible, source, index) | ui.trap(CompareServers, source, 0, 0, 0, index), 0);
    }
}

TEST_F(BrowserTest, TheCacheOutlivesTheListsUnlessItIsDamaged) {
    fillGlobalList(2);
    ui.trap(AddServer, SOURCE_FAVORITES, "Home", "[2001:db8::7]:5");
    ui.trap(SaveServerCache);
    const std::string saved = *client.files.read("servercache.dat");
    ASSERT_EQ(saved.size(), 709644u);
    // Two global servers, one favorite and the size of both lists, 0x0AD400 or 709632: 4096 + 128
    // entries of 168 bytes. Behind these 12 bytes the first entry begins, so favorites start at 12
    // + 4096 * 168 = 688140.
    EXPECT_EQ(saved.substr(0, 20), "\2\0\0\0\1\0\0\0\0\xD4\x0A\0\4\0\0\0\x0A\0\0\0"s);
    EXPECT_EQ(saved.substr(688140 + 28, 5), "Home\0"s);

    // Cuts the saved file to length, overwrites four bytes at offset and loads the result. The
    // return value packs both counts: 21 is two global servers and one favorite. The offset must
    // not exceed the length, or replace() throws.
    const auto load = [&](std::size_t offset, int32_t value, std::size_t length = std::string::npos) {
        client.files.write("servercache.dat", saved.substr(0, length).replace(offset, 4, AsText(BytesOf(value))));
        cls.globalServers.fill({});
        cls.favoriteServers.fill({});
        ui.trap(LoadServerCache);
        return ui.trap(ServerCount, SOURCE_GLOBAL) * 10 + ui.trap(ServerCount, SOURCE_FAVORITES);
    };
    EXPECT_EQ(load(0, 2), 21);
    EXPECT_THAT(addresses(SOURCE_GLOBAL), ElementsAre(Server(0), Server(1)));
    EXPECT_THAT(addresses(SOURCE_FAVORITES), ElementsAre("[2001:db8::7]:5"));
    EXPECT_EQ(load(12, ADR_BROADCAST), 21);
    EXPECT_EQ(cls.globalServers[0].address.type, ADR_NONE);
    EXPECT_EQ(load(0, -1), 1);
    // A count above 4096 or 128, a global count below -1, a negative favorite count or a wrong
    // list size makes the load refuse the whole file, so both counts are 0.
    for (const auto& [offset, value] : {std::pair{0, 4097}, {0, -2}, {4, 129}, {4, -1}, {8, 709631}}) {
        EXPECT_EQ(load(offset, value), 0) << offset << " " << value;
    }
    for (const std::size_t length : {std::size_t{11}, saved.size() - 1}) EXPECT_EQ(load(0, 2, length), 0);

    RunConsole("globalservers 2 71");
    ui.trap(SaveServerCache);
    EXPECT_EQ(client.files.read("servercache.dat")->substr(0, 4), "\0\0\0\0"s);
}

TEST_F(BrowserTest, RemoteCommandsCarryThePasswordAndATerminator) {
    EXPECT_THAT(RunConsole("rcon status"), HasSubstr("You must set 'rconpassword'"));
    EXPECT_THAT(RunConsole("set rconPassword secret; rcon status"), HasSubstr("You must either be connected"));
    // What follows "rcon" goes out as typed, with its quotes and both spaces, and a password with
    // a space is put in quotes. A bare "rcon" sends the password without a command.
    RunConsole("set rconAddress 10.0.0.1; rcon say \"a  b\"\nrcon\nset rconPassword \"two words\"\nrcon status");
    // Quotes also keep the server from taking a comment mark for a comment.
    RunConsole("set rconPassword \"my//pass\"\nrcon status\nset rconPassword a/b\nrcon status");
    EXPECT_THAT(sent(), ElementsAre("10.0.0.1:27960 rcon secret say \"a  b\"\0"s, "10.0.0.1:27960 rcon secret \0"s,
                                    "10.0.0.1:27960 rcon \"two words\" status\0"s,
                                    "10.0.0.1:27960 rcon \"my//pass\" status\0"s, "10.0.0.1:27960 rcon a/b status\0"s));
    client.receiveText("print\nforged\n", Server(2));
    client.receiveText("print\nanswer\n", Server(1));
    EXPECT_EQ(TakeOutput(), "answer\n");

    // Once connected, the server takes precedence over rconAddress, which is still set.
    client.connect();
    RunConsole("rcon status");
    EXPECT_THAT(sent(), ElementsAre(testing::StartsWith(std::string(TestClient::SERVER))));
}

TEST_F(BrowserTest, RemoteCommandsToABadAddressSaySo) {
    RunConsole("set rconPassword secret");
    for (const std::string address : {"10.0.0.1:99999", "10.0.0.1:-1", "[::1]junk:42503", "[::1"}) {
        EXPECT_EQ(RunConsole("set rconAddress \"" + address + "\"; rcon status"),
                  "^3Bad server address - " + address + "\n");
    }
    EXPECT_THAT(sent(), testing::IsEmpty());
}

}  // namespace
