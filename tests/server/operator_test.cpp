// Connectionless requests and their limits, heartbeats, and the operator's commands.
#include "base/scope_guard.h"
#include "core/engine_state.h"
#include "network/channel/channel.h"
#include "server/clients/slots.h"
#include "server/console/player_tables.h"
#include "server/fixtures/server_test.h"

namespace {

// The low three bytes of the number become the last three of the address, so numbers below 2^24
// give distinct hosts: 300 ends in 0, 1 and 44. The port is the same for each.
netAddr_t Host(int number) {
    netAddr_t address{.type = ADR_IPV4, .port = 7};
    address.ipv4 = {198, static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(number >> 8),
                    static_cast<uint8_t>(number)};
    return address;
}

const netAddr_t STRANGER = Host(1);

TEST_F(StoppedServerTest, ABucketLetsABurstPassAndThenOneEachPeriod) {
    LeakyBucket bucket;
    // The loop ends at the first refusal, so the result is how many requests the bucket still had
    // room for.
    const auto passing = [&] {
        int count = 0;
        while (!SV_RateLimitBucket(bucket, 3, 100)) ++count;
        return count;
    };
    // Parts of a period add up, and a clock that has jumped back starts afresh.
    for (const auto& [msec, count] : {std::pair(0, 3), {99, 0}, {1, 1}, {150, 1}, {50, 1}, {100000, 3}, {-5, 3}}) {
        // After the burst of 3, 99 ms free nothing and 1 more frees one. 150 ms free one and keep
        // 50, which the next 50 complete. However long the pause, no more than 3 are free.
        server.clock.advance(msec);
        EXPECT_EQ(passing(), count) << msec;
    }
}

// The pool holds one bucket for each of 16,384 hosts. A bucket may pass to another host once it
// has drained, and when none has, a new host gets none.
TEST_F(StoppedServerTest, EveryHostKeepsItsBucketUntilThatHasDrained) {
    constexpr int POOL = 16384;
    for (int host = 0; host < POOL; ++host) ASSERT_FALSE(SV_RateLimitAddress(Host(host), 1, 1000));
    for (int host = 0; host < POOL; ++host) ASSERT_TRUE(SV_RateLimitAddress(Host(host), 1, 1000));
    // Each bucket still holds its host's request, so there is nothing to hand out and the result
    // is null.
    EXPECT_EQ(SV_AddressBucket(Host(POOL), 1000), nullptr);

    server.clock.advance(1001);
    // The strikes refill the bucket of host 0 after the pause has drained it, so it is the one
    // bucket that must not be handed on.
    SV_AddStrike(Host(0), 1000);
    SV_AddStrike(Host(0), 1000);
    // These are 16,383 new hosts, exactly the buckets left beside that of host 0.
    for (int host = POOL; host < 2 * POOL - 1; ++host) ASSERT_FALSE(SV_RateLimitAddress(Host(host), 1, 1000));
    // Host 5 has lost its bucket to one of the new hosts and finds none free, and a host without a
    // bucket counts as limited.
    EXPECT_TRUE(SV_RateLimitAddress(Host(5), 1, 1000));
    SV_RateRefund(Host(0), 1000);
    SV_ToxicRefund(Host(0), 1000);
    const rateBucket_t& struck = *SV_AddressBucket(Host(0), 1000);
    // One of the two strikes has been taken back. The count is still high, so the bucket is far
    // from drained and its strikes are not forgotten.
    EXPECT_EQ(std::pair(struck.count, struck.strikes), std::pair(19, 1));
}

TEST_F(ServerTest, QueriesAreLimitedByHostAndOverall) {
    // A step of 0 asks from one host fifteen times, a step of 1 from fifteen hosts once each. The
    // two kinds of query alternate, as they share their limits, and the capitals show that case
    // does not matter.
    const auto answered = [&](int firstHost, int hostStep) {
        int count = 0;
        for (int ask = 0; ask < 15; ++ask)
            count += !server.ask(Host(firstHost + ask * hostStep), ask % 2 ? "getstatus" : "GetInfo").empty();
        return count;
    };
    EXPECT_EQ(answered(1, 0), 10);
    // One millisecond short of the period, the host has won nothing back.
    server.clock.advance(999);
    EXPECT_EQ(answered(1, 0), 0);
    // These hosts are new and within their own limits, but share the overall one, which has
    // regained 9 places in the 999 ms.
    EXPECT_EQ(answered(100, 1), 9);
}

TEST_F(ServerTest, InfoCountsThePublicSlots) {
    server.seat(0);
    server.seatBot();
    server.seat(2, CS_CONNECTED);
    server.seat(3, CS_ZOMBIE);
    // One private slot takes slot 0 out of the figures. Of the other three, the bot and the
    // connected player make 2 clients, the zombie counts for nothing, and the one human is the
    // player in slot 2.
    server.run("sv_privateClients 1; sv_hostname Arena; set g_needpass 1");
    Cvar_ForceSet("fs_game", "pelvar");
    EXPECT_EQ(
        server.ask(STRANGER, "getinfo xyz"),
        "infoResponse\n\\challenge\\xyz\\protocol\\68\\hostname\\Arena\\mapname\\yard\\clients\\2\\g_humanplayers\\1"
        "\\sv_maxclients\\3\\gametype\\0\\pure\\0\\g_needpass\\1\\game\\pelvar");
    // An overlong challenge is not cut but leaves the request unanswered.
    EXPECT_EQ(server.ask(STRANGER, "getinfo " + std::string(129, 'x')), "");
    server.run("set ui_singlePlayerActive 1");
    // The sum is empty only if both answers are, so a single-player game replies to neither query.
    EXPECT_EQ(server.ask(STRANGER, "getinfo") + server.ask(STRANGER, "getstatus"), "");
}

TEST_F(StoppedServerTest, StatusListsAsManyWholePlayersAsFit) {
    EXPECT_EQ(server.ask(STRANGER, "getstatus"), "");
    Cvar_ForceSet("sv_maxclients", "64");
    server.startMap();
    server.seat(1).ping = 35;
    // A player's line begins with this value as the score, so the expected line is score, ping and
    // quoted name.
    game.player(1).persistant[0] = -2;
    const std::string answer = server.ask(STRANGER, "getstatus abc");
    EXPECT_THAT(answer, testing::AllOf(testing::StartsWith("statusResponse\n\\"), HasSubstr("\\mapname\\yard"),
                                       testing::EndsWith("\\challenge\\abc\n-2 35 \"Player1\"\n")));

    // A line such as 0 0 and a quoted name of 31 characters has 38 bytes with its line end, so 64
    // of them, 2,432 bytes, cannot fit.
    for (int32_t number = 0; number < 64; ++number) server.seat(number).name = std::string(31, 'n');
    const std::string full = server.ask(STRANGER, "getstatus");
    EXPECT_THAT(full, testing::EndsWith("n\"\n"));
    // The answer may have 1,395 bytes, and less than one line of 38 may be left unused, which
    // shows that the list stops only when the next player no longer fits.
    EXPECT_THAT(full.size(), testing::AllOf(testing::Le(1395u), testing::Gt(1395u - 38)));
}

TEST_F(StoppedServerTest, TheRemoteConsoleNeedsAPasswordAndNeverShowsOne) {
    // An empty password must not match the variable while that is empty too.
    EXPECT_EQ(server.ask(STRANGER, "rcon \"\" echo hi"), "print\nNo rconpassword set on the server.\n");
    // The developer's messages are switched on so that the final check for the password covers
    // them as well.
    server.run("developer 1; rconPassword \"two words\"");
    EXPECT_EQ(server.ask(STRANGER, "rcon \"Two words\" echo hi"), "print\nBad rconpassword.\n");
    // The command word may have blanks before it and any case, while the password is compared
    // exactly. The quotes keep the semicolon and the two blanks within one argument.
    EXPECT_EQ(server.ask(STRANGER, " RCON  \"two words\"  echo \"a;  b\" c"), "print\na;  b c\n");
    // Setting the other password this way must not show it either: the check of the log below
    // looks for the same word.
    server.ask(STRANGER, "rcon \"two words\" set sv_privatePassword words");
    EXPECT_EQ(Cvar_StringByName("sv_privatePassword"), "words");

    // The password from the command line is valid beside the variable. ScopedValue puts the old
    // one back at the end of the test, so that it does not reach others.
    const ScopedValue second(com_cmdLineRconPassword, FixedString<256>("swords"));
    EXPECT_THAT(server.ask(STRANGER, "rcon swords map lanes"), HasSubstr("Server: lanes\n"));
    EXPECT_THAT(TakeOutput(), testing::AllOf(HasSubstr("Rcon from 198.0.0.1: echo a;  b c\n"),
                                             HasSubstr("Bad rcon from 198.0.0.1: echo hi\n"), Not(HasSubstr("words"))));
}

// The password and the start of the command must be found by the tokenizer's own rules. If the two
// disagreed, a part of the password could be taken for the command and logged.
TEST_F(StoppedServerTest, TheCommandIsWhatFollowsThePasswordWordAsTheTokenizerReadsIt) {
    server.run("rconPassword \"two words\"");
    // Tabs, blanks, other control characters and comments part words as they do in every command line.
    const std::pair<const char*, const char*> ASKED[] = {
        {"rcon\t\"two words\"\techo \"a;  b\" c", "print\na;  b c\n"},
        {"rcon \t \"two words\"\t\t echo x", "print\nx\n"},
        {"rcon\r\"two words\"/* c */echo x", "print\nx\n"},
        {"rcon \"two words\"", ""},
        {"rcon \"two words\" // echo x", ""},
    };
    for (const auto& [request, answer] : ASKED) EXPECT_EQ(server.ask(STRANGER, request), answer) << request;
    // Neither word may appear, whichever of the separators stood around the password.
    EXPECT_THAT(TakeOutput(), Not(testing::AnyOf(HasSubstr("two"), HasSubstr("words"))));

    // Without quotes, the password is its first word, and the rest of it must not reach the log either.
    for (const char* request : {"rcon two words echo x", "rcon two\twords\techo x", "rcon\ttwo\t\twords echo x"}) {
        EXPECT_EQ(server.ask(STRANGER, request), "print\nBad rconpassword.\n") << request;
    }
    // The rule holds for the second password too: a is compared and fails, and b and c are removed
    // from what is logged.
    const ScopedValue second(com_cmdLineRconPassword, FixedString<256>("a b c"));
    EXPECT_EQ(server.ask(STRANGER, "rcon a b c echo x"), "print\nBad rconpassword.\n");
    EXPECT_EQ(TakeOutput(),
              "Bad rcon from 198.0.0.1: echo x\nBad rcon from 198.0.0.1: echo x\n"
              "Bad rcon from 198.0.0.1: echo x\nBad rcon from 198.0.0.1: echo x\n");
}

TEST_F(StoppedServerTest, ARefusedRequestLogsNoWordOfAPasswordHoweverItIsQuoted) {
    server.run("rconPassword \"open sesame\"");
    const ScopedValue second(com_cmdLineRconPassword, FixedString<256>("key"));
    // The log shows dots from the first word that gives something away. Single words of a password
    // are hidden only when they stand alone, in any case, so opener and sesames stay. A complete
    // password is hidden inside longer words too, so keys does not, as key is the second password.
    // The value given to a password variable is hidden whatever it is.
    const std::pair<const char*, const char*> LOGGED[] = {
        {"rcon \"open\" sesame echo x", "echo x"},
        {"rcon \"open\" \"sesame\" echo x", "echo x"},
        {"rcon \"open\" \"sesame echo\" x", "..."},
        {"rcon \"open\"sesame;echo x", "..."},
        {"rcon open \"sesame echo x\"", ""},
        {"rcon \"open sesame \" echo x", "echo x"},
        {"rcon \"guess\" echo SESAME and more", "echo ..."},
        {"rcon \"guess\" say the key, please", "say the ..."},
        {"rcon \"guess\" echo opener sesames keys", "echo opener sesames ..."},
        {"rcon \"guess\" set sv_privatePassword hush", "set sv_privatePassword ..."},
    };
    // The clock stands still during these ten requests, and ten refusals are what one burst is
    // answered with, as the test with many hosts shows. A further row would need the clock to be
    // advanced.
    for (const auto& [request, logged] : LOGGED) {
        EXPECT_EQ(server.ask(STRANGER, request), "print\nBad rconpassword.\n") << request;
        EXPECT_EQ(TakeOutput(), std::string("Bad rcon from 198.0.0.1: ") + logged + "\n") << request;
    }
}

TEST_F(StoppedServerTest, ARefusedRequestLogsNoPartOfAPasswordWhateverItsCharacters) {
    // After "rcon guess echo ", the packet reader keeps this and " sesam" of the line: 1,023 characters.
    const std::string padding(1001, 'x');
    // Slashes would begin a comment, so those passwords must be given in quotes. Percent signs and
    // bytes above ASCII reach the server as dots, so the log has to hide that form too. A password
    // cut off by the end of the packet is hidden, but the lone s of a complete line is not.
    const struct {
        const char* password;
        const char* given;                                         // As a request gives it.
        bool opens;                                                // Whether that opens the console.
        std::vector<std::pair<std::string, std::string>> refused;  // Requests, and what the log shows of each.
    } CASES[]{
        {"my//pass",
         "\"my//pass\"",
         true,
         {{"\"my\" \"//pass\" status", "status"},
          {"guess echo my//pass", "echo ..."},
          {"guess echo \"my//pass\"", "echo ..."}}},
        {"my/*pass",
         "\"my/*pass\"",
         true,
         {{"\"my\" \"/*pass\" status", "status"}, {"guess echo \"a my/*pass\"", "echo a ..."}}},
        // No request can carry these, so the first request fails, and is logged without the form that arrives.
        {"100%", "100%", false, {{"guess echo 100%", "echo ..."}, {"\"10\" \"0%\" status", "status"}}},
        {"gr\xC3\xBCn",
         "gr\xC3\xBCn",
         false,
         {{"guess say gr\xC3\xBCn!", "say ..."}, {"\"gr\" \"\xC3\xBCn\" status", "status"}}},
        {"sesame",
         "sesame",
         true,
         {{"guess echo " + padding + " sesame", "echo " + padding + " ..."},
          {"guess echo sesamesesame", "echo ..."},
          {"guess echo hi s", "echo hi s"}}},
    };
    for (const auto& [password, given, opens, refused] : CASES) {
        Cvar_ForceSet("rconPassword", password);
        EXPECT_EQ(server.ask(STRANGER, std::string("rcon ") + given + " echo ok"),
                  opens ? "print\nok\n" : "print\nBad rconpassword.\n")
            << password;
        if (!opens) {
            // What was given as the password is missing from the line, though it arrived in
            // another form than the one that is set.
            EXPECT_THAT(TakeOutput(), HasSubstr("Bad rcon from 198.0.0.1: echo ok\n")) << password;
        }
        // The line about the first request is discarded, since the comparisons below are exact.
        TakeOutput();
        for (const auto& [request, logged] : refused) {
            // Refusals are limited in rate, so the clock moves on to let each request have its
            // answer.
            server.clock.advance(1000);
            EXPECT_EQ(server.ask(STRANGER, "rcon " + request), "print\nBad rconpassword.\n") << request;
            EXPECT_EQ(TakeOutput(), "Bad rcon from 198.0.0.1: " + logged + "\n") << request;
        }
    }
}

TEST_F(StoppedServerTest, ARequestThatThePacketReaderCutIsNotRun) {
    server.run("rconPassword sesame");
    // The reader keeps 1,023 characters of a line: "rcon sesame set h_v " and 1,003 of the value.
    const std::string kept(1003, 'v');
    const std::string notRun = "print\nCommand not run: the request is longer than 1023 characters.\n";
    // The requests are cut after a complete command, after all but one character, and far from the
    // end. With a wrong password the answer is the usual refusal, so the length is mentioned only
    // to those who know the password.
    const std::pair<std::string, std::string> CASES[]{
        {"rcon sesame set h_v " + kept + "; set h_tail ran", notRun},
        {"rcon sesame set h_v " + kept + "w", notRun},
        {"rcon guess set h_v " + kept + "ww", "print\nBad rconpassword.\n"},
        {"rcon sesame set h_v " + std::string(1500, 'v'), notRun},
    };
    for (const auto& [request, answer] : CASES) {
        server.clock.advance(1000);
        EXPECT_EQ(server.ask(STRANGER, request), answer) << request.size();
    }
    // The variable does not exist, so not even the part that arrived has been run.
    EXPECT_EQ(server.ask(STRANGER, "rcon sesame print h_v"), "print\nCvar h_v does not exist.\n");
    EXPECT_THAT(TakeOutput(), HasSubstr("Rcon from 198.0.0.1 not run: its request is longer than 1023 characters\n"));

    // A line that fills what the reader keeps runs whole.
    EXPECT_EQ(server.ask(STRANGER, "rcon sesame set h_v " + kept + "\nset h_tail ran"), "");
    EXPECT_EQ(server.run("h_v; print h_tail"),
              "\"h_v\" is:\"" + kept + "^7\" default:\"" + kept + "^7\"\nCvar h_tail does not exist.\n");
}

TEST_F(StoppedServerTest, ADotInAPasswordIsAlsoMatchedByWhatArrivesAsADot) {
    server.run("rconPassword a.b");
    // The dot is no wildcard: an underscore stays what it is and does not match, nor do two dots
    // for one. The literal with the byte E9 is split because the b after it would be read as
    // another hexadecimal digit.
    const std::pair<const char*, const char*> CASES[]{
        {"a.b", "print\nIN\n"},
        {"a%b", "print\nIN\n"},
        {"a\xE9"
         "b",
         "print\nIN\n"},
        {"a_b", "print\nBad rconpassword.\n"},
        {"a..b", "print\nBad rconpassword.\n"},
    };
    for (const auto& [given, answer] : CASES) {
        EXPECT_EQ(server.ask(STRANGER, std::string("rcon ") + given + " echo IN"), answer) << given;
    }
}

TEST_F(ServerTest, APasswordThatNoRequestCanCarryIsSaidToMatchNothingOnceWhenSetOrFirstAskedFor) {
    const auto unmatched = [](std::string_view name) {
        return std::string(name) + " holds characters that a request cannot carry, so no remote request can match it\n";
    };
    // The host name holds the same characters as the second password but is none, so nothing is
    // said of it.
    server.run("rconPassword \"caf\xE9\"; sv_privatePassword 100%; sv_hostname 100%");
    server.pass(8);
    EXPECT_EQ(TakeOutput(), unmatched("rconPassword") + unmatched("sv_privatePassword"));
    // Setting the value that is already there is no change, and the warning is not repeated in the
    // two frames that follow.
    server.run("rconPassword \"caf\xE9\"; sv_privatePassword hush");
    server.pass(16);
    EXPECT_EQ(TakeOutput(), "");
    // Both changes happen before the next frame, yet the variable counts as newly set and the
    // warning comes again.
    server.run("rconPassword sesame; rconPassword \"caf\xE9\"");
    server.pass(8);
    EXPECT_EQ(TakeOutput(), unmatched("rconPassword"));

    // The command line's is said of when a request first asks for it, to the server's console alone.
    const ScopedValue second(com_cmdLineRconPassword, FixedString<256>("\xC3\xA9t\xC3\xA9"));
    // The requester sees the plain refusal and does not learn that this password cannot match.
    EXPECT_EQ(server.ask(STRANGER, "rcon \xC3\xA9t\xC3\xA9 echo IN"), "print\nBad rconpassword.\n");
    EXPECT_EQ(TakeOutput(), unmatched("rconPassword2") + "Bad rcon from 198.0.0.1: echo IN\n");
}

TEST_F(StoppedServerTest, WrongPasswordsFromManyHostsDoNotLockTheOperatorOut) {
    server.run("rconPassword secret");
    int refusals = 0;
    for (int host = 10; host < 40; ++host) refusals += !server.ask(Host(host), "rcon guess status").empty();
    // Thirty hosts guess and ten get an answer, so the limit on refusals spans hosts. It must not
    // hold back the right password, which is given next from yet another host.
    EXPECT_EQ(refusals, 10);

    // Long output comes in several packets, and nothing of it is lost.
    server.receive(STRANGER, "\xFF\xFF\xFF\xFFrcon secret cvarlist");
    const std::vector<SentPacket> packets = server.takeSent();
    std::string received;
    // Each packet begins with ten bytes that are not output: the four FF bytes and the word print
    // with its line break.
    for (const SentPacket& packet : packets) received += packet.data.substr(10);
    EXPECT_GT(packets.size(), 2u);
    EXPECT_EQ(received, server.run("cvarlist"));
}

TEST_F(ServerTest, AChannelPacketFindsItsSlotByHostAndPortValue) {
    svClient_t& zombie = server.seat(0, CS_ZOMBIE);
    svClient_t& client = server.seat(1);
    // Both slots now have the same address and port, so only the port value inside the packet
    // tells them apart.
    client.netchan.remoteAddress = zombie.netchan.remoteAddress;
    client.netchan.legacyHeader = zombie.netchan.legacyHeader = true;
    // Time has to pass first, or the last packet's time would equal the server's and the
    // comparisons below would show nothing.
    server.pass(80);
    // A packet starts with a sequence of four bytes, lowest first, and the port value in two. The
    // legacy header has no checksum after them.
    const auto packet = [](char sequence, const svClient_t& sender) {
        const auto port = static_cast<uint16_t>(sender.netchan.zxport);
        return std::string{sequence, 0, 0, 0} + std::string(AsText(BytesOf(port)));
    };

    // The port value is right but the host is not, so the client's sequence has to stay at 0.
    server.receive(STRANGER, packet(1, client));
    server.receive(zombie.netchan.remoteAddress, packet(2, zombie));
    EXPECT_EQ(std::pair(zombie.netchan.incomingSequence, client.netchan.incomingSequence), std::pair(2, 0));
    // The zombie's packet is taken in by its channel but does not renew its time, so it cannot put
    // off its own removal.
    EXPECT_LT(zombie.lastPacketTime, svs.serverTime);

    netAddr_t translated = client.netchan.remoteAddress;
    // The host and the port value still match, so the new port is accepted as an address
    // translator's change and replies go there from now on.
    translated.setPortNumber(5);
    server.receive(translated, packet(3, client));
    EXPECT_EQ(client.netchan.remoteAddress.portNumber(), 5);
    EXPECT_EQ(client.lastPacketTime, svs.serverTime);
}

TEST_F(ServerTest, AnotherPortTakesASlotOnlyWithAChecksumThatNeedsTheChallenge) {
    svClient_t& client = server.seat(0);
    client.netchan.legacyHeader = false;
    client.netchan.challenge = 0x2468ace1;
    // The packet carries the sequence, the port value and the challenge combined with its product
    // with the sequence. For sequence 1 the two halves are equal and cancel to 0.
    const auto packet = [&](uint32_t sequence) {
        const auto port = static_cast<uint16_t>(client.netchan.zxport);
        const uint32_t checksum = 0x2468ace1u ^ (0x2468ace1u * sequence);
        return std::string(AsText(BytesOf(sequence))) + std::string(AsText(BytesOf(port))) +
               std::string(AsText(BytesOf(checksum)));
    };
    const uint16_t home = client.netchan.remoteAddress.portNumber();
    netAddr_t neighbour = client.netchan.remoteAddress;
    // Adding 1 gives an int, and the cast brings it back to 16 bits, so the highest port wraps to
    // 0.
    neighbour.setPortNumber(static_cast<uint16_t>(home + 1));

    // The first sequence has the same checksum, 0, under every challenge; an odd one has its lowest bit clear.
    server.receive(neighbour, packet(1));
    EXPECT_EQ(std::pair(client.netchan.incomingSequence, client.netchan.remoteAddress.portNumber()),
              std::pair(0, home));
    // From the known port the first sequence is accepted, so the refusal before was due to the
    // port and not to the packet.
    server.receive(client.netchan.remoteAddress, packet(1));
    server.receive(neighbour, packet(3));
    EXPECT_EQ(std::pair(client.netchan.incomingSequence, client.netchan.remoteAddress.portNumber()),
              std::pair(1, home));

    // Four times the challenge is even, so here the checksum's lowest bit is that of the challenge
    // itself. The packet proves knowledge of it, and the port is changed.
    server.receive(neighbour, packet(4));
    EXPECT_EQ(std::pair(client.netchan.incomingSequence, client.netchan.remoteAddress.portNumber()),
              std::pair(4, static_cast<uint16_t>(home + 1)));
    EXPECT_THAT(TakeOutput(), HasSubstr("SV_PacketEvent: fixing up a translated port\n"));
}

TEST_F(ServerTest, AnInternetServerSendsHeartbeatsEveryFiveMinutesAndAtItsEnd) {
    server.run("set net_enabled 1; sv_master4 192.0.2.4; sv_master5 192.0.2.5:99");
    const auto heartbeats = [&] {
        std::vector<std::string> masters;
        for (const SentPacket& packet : server.takeSent()) {
            EXPECT_EQ(packet.data, "\xFF\xFF\xFF\xFFheartbeat VexorArena-1\n");
            masters.emplace_back(NET_AddressToTextWithPort(packet.to));
        }
        return masters;
    };
    // More than five minutes of frames follow, and the calls into the module are of no interest
    // here.
    game.recording = false;
    server.pass(8);
    EXPECT_THAT(heartbeats(), IsEmpty());

    // The value 2 makes this an internet server, and its first heartbeat goes out in the next
    // frame. A master given without a port gets 27950.
    Cvar_ForceSet("dedicated", "2");
    server.pass(8);
    EXPECT_THAT(heartbeats(), ElementsAre("192.0.2.4:27950", "192.0.2.5:99"));
    EXPECT_THAT(TakeOutput(), HasSubstr("Resolving 192.0.2.4 (IPv4)\n192.0.2.4 resolved to 192.0.2.4:27950\n"));
    // Together with this step the time is 8 ms short of five minutes, and the frame after it
    // completes them.
    server.pass(300000 - 8, 5000);
    EXPECT_THAT(heartbeats(), IsEmpty());
    server.pass(8);
    EXPECT_EQ(heartbeats().size(), 2u);
    // The addresses found the first time are used again, so a heartbeat does not wait for a name
    // to be looked up.
    EXPECT_THAT(TakeOutput(), Not(HasSubstr("Resolving")));

    server.run("sv_master4 \"\"; sv_master5 192.0.2.6; heartbeat");
    server.pass(8);
    server.run("killserver");
    // The changed master is resolved anew and the emptied one skipped. The command and the stop of
    // the server make three heartbeats together.
    EXPECT_EQ(heartbeats(), std::vector<std::string>(3, "192.0.2.6:27950"));
}

TEST_F(StoppedServerTest, CommandsSayWhatIsWrong) {
    for (const char* command : {"kick a", "clientkick 0", "status", "dumpuser a", "map_restart", "serverinfo",
                                "systeminfo", "say a", "tell 0 a", "locations"}) {
        EXPECT_EQ(server.run(command), "Server is not running.\n") << command;
    }
    server.startMap();
    // A loopback address marks the player who runs the server, and neither form of the kick
    // command may remove that one.
    server.seat(0).netchan.remoteAddress.type = ADR_LOOPBACK;
    // With four slots, 4 is the first number out of range. 2^32 is held at the largest int32; cut
    // to 32 bits it would be 0, an existing slot.
    const std::pair<const char*, const char*> ANSWERS[] = {
        {"clientkick", "Usage: kicknum <client number>\n"},
        {"clientkick -1", "Bad slot number: -1\n"},
        {"clientkick 4", "Bad client slot: 4\n"},
        {"clientkick 4294967296", "Bad client slot: 2147483647\n"},
        {"clientkick 0", "broadcast: print \"Cannot kick host player\\n\"\n"},
        {"kick player0", "Cannot kick host player\n"},
        {"kick 1", "Player 1 is not on the server\n"},
        {"tell 1 hello", "Client 1 is not active\n"},
        {"tell 0", "Usage: tell <client number> <text>\n"},
        {"locations", "Disabled on this server.\n"},
    };
    for (const auto& [command, answer] : ANSWERS) EXPECT_EQ(server.run(command), answer);
}

TEST_F(ServerTest, AKickFindsAPlayerBeforeAGroup) {
    server.seatBot();
    // Without its colour codes this name reads All, so kick all means this player as long as he is
    // there.
    server.seat(1).name = "^1A^7ll";
    server.seat(2);
    server.seat(3).netchan.remoteAddress.type = ADR_LOOPBACK;
    const auto statesAfter = [&](std::string_view command) {
        server.run(command);
        return std::array{svs.slots[0].state, svs.slots[1].state, svs.slots[2].state, svs.slots[3].state};
    };
    EXPECT_THAT(statesAfter("kick all"), ElementsAre(CS_ACTIVE, CS_ZOMBIE, CS_ACTIVE, CS_ACTIVE));
    // A bot's slot is free at once, while a player's stays a zombie for a time.
    EXPECT_THAT(statesAfter("kick allbots"), ElementsAre(CS_FREE, CS_ZOMBIE, CS_ACTIVE, CS_ACTIVE));
    // The player named All is now a zombie and no longer matches, so the word means the group. It
    // spares the local player in slot 3.
    EXPECT_THAT(statesAfter("kick all"), ElementsAre(CS_FREE, CS_ZOMBIE, CS_ZOMBIE, CS_ACTIVE));
}

// Colour codes take no room on screen, so the width counts visible characters: Long name has nine
// and sets the column, and shorter names are filled up to it. A ping above 999 is shown as 999,
// and a primed client shows PRM instead.
TEST_F(ServerTest, TheTablesLineUpWhateverTheColours) {
    server.seatBot();
    svClient_t& player = server.seat(1);
    SV_SetUserinfo(1, "\\name\\^1Long ^2name\\password\\secret");
    player.ping = 1500;
    player.rate = 25000;
    player.tld = "NZ";
    player.countryName = "New Zealand";
    game.player(1).persistant[0] = 12;
    server.seat(3, CS_PRIMED);
    EXPECT_EQ(server.run("status"),
              "map: yard\n"
              "cl score ping name      address     rate\n"
              "-- ----- ---- --------- ----------- -----\n"
              " 0     0    0 Bot0     ^7 bot             0\n"
              " 1    12  999 ^1Long ^2name^7 203.0.113.2 25000\n"
              " 3     0 PRM Player3  ^7 203.0.113.4     0\n\n");
    EXPECT_THAT(server.run("sv_clientTLD 1; locations"), testing::StartsWith("\nID Name      CC Country\n"
                                                                             "-- --------- -- -----------\n"
                                                                             " 0 Bot0     ^7    BOT\n"
                                                                             " 1 ^1Long ^2name^7 NZ New Zealand\n"));
    // The player is found without regard to colours or case. The password's key is listed, but its
    // value is not.
    EXPECT_THAT(server.run("dumpuser \"long name\""),
                testing::AllOf(HasSubstr("^1Long ^2name"), HasSubstr("password"), Not(HasSubstr("secret"))));
}

TEST_F(StoppedServerTest, AClientGetsTheLocationsInWholeRows) {
    Cvar_ForceSet("sv_maxclients", "64");
    server.startMap();
    // The country names alone make 64 times 22, or 1,408 characters, so the table cannot fit into
    // one packet.
    for (int32_t number = 0; number < 64; ++number) server.seat(number).countryName = "Bosnia and Herzegovina";
    SV_PrintLocations(&svs.slots[0]);
    std::string received;
    for (const SentPacket& packet : server.takeSent()) {
        // A packet that ends with a line break has not cut a row in two.
        EXPECT_THAT(packet.data, testing::AllOf(testing::SizeIs(testing::Le(1396u)), testing::EndsWith("\n")));
        received += packet.data.substr(10);
    }
    EXPECT_EQ(received, server.run("sv_clientTLD 1; locations"));
}

TEST_F(ServerTest, TheConsoleTalksToAllOrToOne) {
    svClient_t& first = server.seat(0);
    svClient_t& second = server.seat(1);
    // The overlong text is neither sent nor shown, so the second client's last command is still
    // the one from tell. Of the three commands, only tell prints its text on the console.
    EXPECT_EQ(server.run("say hello there; tell 1 just you; say " + std::string(1001, 'x')), "^6console: just you\n");
    EXPECT_THAT(server.takeCommands(first), ElementsAre("chat \"console: hello there\""));
    EXPECT_EQ(server.takeCommands(second).back(), "chat \"^6console: just you\"");
}

}  // namespace
