// From "connect" to the end of the connection, and the channel in between.
#include "base/info_string.h"
#include "base/scope_guard.h"
#include "client/connection/channel.h"
#include "client/connection/connect.h"
#include "client/connection/disconnect.h"
#include "client/connection/reliable.h"
#include "client/fixtures/client_test.h"
#include "client/hooks.h"
#include "client/input/input.h"
#include "core/engine_state.h"
#include "filesystem/lifecycle.h"
#include "filesystem/variables.h"
#include "network/channel/legacy_encoding.h"
#include "network/message/adaptive_huffman.h"
#include "network/out_of_band.h"

namespace {

constexpr std::string_view STRANGER = "198.51.100.9:27960";
constexpr std::string_view OTHER_PORT = "203.0.113.1:27961";

/// A datagram in a buffer that decoding may rewrite.
struct Received {
    // The copy is not checked against the buffer, so a packet must not exceed MAX_MSGLEN bytes.
    // The message refers to the buffer beside it, so a copied Received would go on reading the
    // original's.
    explicit Received(const Datagram& packet) {
        MSG_InitBitMode(msg, buffer);
        msg.curSize = static_cast<int32_t>(packet.data.size());
        std::ranges::copy(packet.data, buffer.begin());
    }

    std::array<uint8_t, MAX_MSGLEN> buffer{};
    msg_t msg;
};

class ConnectionTest : public ClientTest {
protected:
    void askForChallenge() {
        RunConsole("connect " + std::string(TestClient::SERVER));
        client.frame();
        client.takeSent();
    }

    /// Answers the challenge request, and returns the user information in the "connect" packet that follows.
    std::string offeredUserinfo(int protocol = PROTOCOL_VERSION) {
        askForChallenge();
        // 99 is the server's challenge, which the "connect" packet has to return. The client's own
        // is echoed to prove that the answer belongs to its request.
        client.receiveText(Formatted<64>("challengeResponse 99 %i %i", clConn.challenge, protocol));
        client.frame();
        Received packet(client.takeSent().at(0));
        // Only the part behind the offset is compressed. It has to be unpacked before the text can
        // be searched for the quotes around the user information.
        Huffman_DecompressMessage(packet.msg, OOB_COMPRESSION_OFFSET);
        std::string_view text = AsText(packet.msg.contents()).substr(4);
        EXPECT_EQ(TakeUntil(text, '"'), "connect ");
        return std::string(TakeUntil(text, '"'));
    }

    /// The reliable commands in each message that the server's end of the channel gets out of the sent packets.
    std::vector<std::vector<std::string>> commandsOnTheWire() {
        std::vector<std::vector<std::string>> messages;
        for (const Datagram& datagram : client.takeSent()) {
            Received packet(datagram);
            // A fragment yields no message until the last one completes it, so several datagrams
            // can end up as one entry in the result.
            if (!Netchan_Receive(*client.channel, packet.msg)) continue;
            // The old protocol encodes a message with server commands among its keys, so decoding
            // comes after the channel has put it together and before the first field is read.
            if (clConn.compat) Legacy_DecodeClientMessage(*client.channel, packet.msg, clConn.serverCommands);
            MSG_UseBitMode(packet.msg);
            for (int field = 0; field < 3; ++field) MSG_Read32(packet.msg);
            auto& commands = messages.emplace_back();
            while (MSG_ReadU8(packet.msg) == clm_clientCommand) {
                MSG_Read32(packet.msg);
                commands.emplace_back(MSG_ReadString(packet.msg));
            }
        }
        return messages;
    }
};

TEST_F(ConnectionTest, ConnectUnderstandsLinksFamiliesAndMissingPorts) {
    // The link prefix counts in either case and loses its slashes, and a missing or zero port
    // becomes 27960. An unknown family option is reported but does not stop the command, while -6
    // rejects an IPv4 address. Port 106536 must be refused: cut to 16 bits it would pass as 41000.
    const std::pair<const char*, const char*> CASES[] = {
        {"connect \"PELVAR:///203.0.113.5:28000/\"", "203.0.113.5:28000 resolved to 203.0.113.5:28000\n"},
        {"connect -4 203.0.113.6", "203.0.113.6 resolved to 203.0.113.6:27960\n"},
        {"connect 203.0.113.7:0", "resolved to 203.0.113.7:27960\n"},
        {"connect -5 203.0.113.8", "only -4 or -6 as address type understood.\n203.0.113.8 resolved"},
        {"connect", "usage: connect [-4|-6] <server>\n"},
        {"connect -6 203.0.113.9", "Bad server address - 203.0.113.9\n"},
        {"connect 127.0.0.1:106536", "Bad server address - 127.0.0.1:106536\n"},
        {"connect [::1]junk:42503", "Bad server address - [::1]junk:42503\n"},
        {"connect [::1", "Bad server address - [::1\n"},
    };
    for (const auto& [command, output] : CASES) EXPECT_THAT(RunConsole(command), HasSubstr(output));
    EXPECT_EQ(RunConsole("connect pelvar:/"), "");

    // The attempt from the "-5" case is still running, so the commands refused after it have not
    // disturbed it. "reconnect" repeats its arguments too, since the warning about the option
    // appears again.
    EXPECT_EQ(cls.state, CONNSTATE_REQUESTING_CHALLENGE);
    EXPECT_EQ(Cvar_StringByName("cl_currentServerAddress"), "203.0.113.8");
    EXPECT_THAT(RunConsole("disconnect; reconnect"), HasSubstr("understood.\n203.0.113.8 resolved"));
}

TEST_F(ConnectionTest, ConnectStopsALocalServerFirst) {
    clientHooks.stopLocalServer = [](std::string_view reason) { Com_Print("stop: %s\n", reason); };
    // Prints the variable's value at the moment of the call, so the output shows both the order of
    // the hooks and that sv_killserver was set before the frame ran.
    clientHooks.runLocalServerFrame = [](int) { Com_Print("kill: %s\n", Cvar_StringByName("sv_killserver")); };
    Cvar_ForceSet("sv_running", "1");
    EXPECT_THAT(RunConsole("connect 203.0.113.5"), testing::StartsWith("kill: 1\n"));
    EXPECT_THAT(RunConsole("connect localhost"), testing::StartsWith("stop: Server quit\nkill: 1\n"));
    EXPECT_EQ(cls.state, CONNSTATE_REQUESTING_CONNECT);
}

TEST_F(ConnectionTest, TheChallengeRequestIsRepeatedEveryThreeSeconds) {
    askForChallenge();
    client.frame(2999);
    EXPECT_THAT(client.takeSent(), IsEmpty());
    client.frame(1);
    EXPECT_EQ(client.takeSent().at(0).data,
              "\xFF\xFF\xFF\xFFgetchallenge " + std::to_string(clConn.challenge) + " Vexor3Arena");
    EXPECT_EQ(clConn.connectPacketCount, 2);
}

TEST_F(ConnectionTest, AChallengeNeedsTheEchoOrFromALegacyServerTheRightSender) {
    // The arguments are the server's challenge, the echo of the client's and the protocol. With
    // the right echo another port may answer and becomes the server's address. With protocol 71 a
    // wrong echo is refused even from the server. With 68 or no protocol at all the sender's
    // address can stand in for the echo, but a stranger's is refused. Legacy mode follows from a
    // protocol other than 71 or a missing one.
    const struct {
        const char* arguments;  // The client's own challenge is 7.
        std::string_view from;
        bool accepted;
        bool legacy = false;
    } CASES[] = {
        {"99 7 71", OTHER_PORT, true},
        {"99 8 71", TestClient::SERVER, false},
        {"99 8 68", TestClient::SERVER, true, true},
        {"99", TestClient::SERVER, true, true},
        {"99 7", OTHER_PORT, true, true},
        {"99 7 70", OTHER_PORT, true, true},
        {"99 8 68", STRANGER, false},
        {"99", STRANGER, false},
    };
    for (const auto& each : CASES) {
        SCOPED_TRACE(each.arguments);
        askForChallenge();
        // Replaces the random challenge, so that the echoes in the table are right or wrong by
        // design.
        clConn.challenge = 7;
        client.receiveText(std::string("CHALLENGEresponse ") + each.arguments, each.from);
        EXPECT_EQ(cls.state, each.accepted ? CONNSTATE_REQUESTING_CONNECT : CONNSTATE_REQUESTING_CHALLENGE);
        EXPECT_EQ(clConn.challenge, each.accepted ? 99 : 7);
        EXPECT_EQ(clConn.compat, each.legacy);
        EXPECT_EQ(NET_AddressToTextWithPort(clConn.serverAddress), each.accepted ? each.from : TestClient::SERVER);
    }
}

TEST_F(ConnectionTest, TheConnectPacketCarriesTheHandshakeKeys) {
    // The user's own variable has the name of a handshake key. The server's 99 must win over its
    // 1, or the server would not recognize the client.
    RunConsole("setu challenge 1; name Ada");
    const std::string info = offeredUserinfo();
    for (const char* pair : {"\\name\\Ada", "\\protocol\\71\\zxport\\1234\\challenge\\99\\client\\Vrel harn2021"}) {
        EXPECT_THAT(info, HasSubstr(pair));
    }
    EXPECT_EQ(Info_ValueForKey(info, "challenge"), "99");
    // The packet has delivered the user information, so the mark for a change is gone and no
    // "userinfo" command follows for the same values.
    EXPECT_FALSE(cvarModifiedMask & CVAR_USERINFO);
    EXPECT_EQ(Info_ValueForKey(offeredUserinfo(LEGACY_PROTOCOL_VERSION), "protocol"), "68");
}

TEST_F(ConnectionTest, ALongUserinfoIsTrimmedAndSentWholeOnceConnected) {
    // The two values fit into the user information, but not together with the handshake keys. So
    // xp_name is left out of the "connect" packet, without a warning, and follows in a command
    // once the client is connected. With 815 characters in filler alone, trimming no longer helps.
    RunConsole("setu xp_name " + std::string(100, 'n') + "; setu filler " + std::string(670, 'f'));
    EXPECT_THAT(offeredUserinfo(), testing::AllOf(HasSubstr("filler"), Not(HasSubstr("xp_name"))));
    EXPECT_THAT(TakeOutput(), Not(HasSubstr("oversize")));
    client.receiveText("connectResponse 99");
    comVars.clPaused->modified = false;  // As the first snapshot does.
    client.frame();
    EXPECT_THAT(client.takeCommands(), ElementsAre(HasSubstr("\\xp_name\\nnn")));

    RunConsole("setu filler " + std::string(815, 'f'));
    offeredUserinfo();
    EXPECT_THAT(TakeOutput(), HasSubstr("oversize userinfo, you might be not able to join remote server!"));
}

TEST_F(ConnectionTest, OnlyTheRightConnectResponseOpensTheChannel) {
    const auto answer = [&](std::string_view text, std::string_view from = TestClient::SERVER) {
        TakeOutput();
        client.receiveText(text, from);
        return TakeOutput();
    };
    EXPECT_EQ(answer("connectResponse 99"), "connectResponse packet while not connecting. Ignored.\n");
    // A refused answer leaves the attempt as it was, so the same offer serves for the wrong
    // address, the missing challenge, the wrong one and finally the right one.
    offeredUserinfo();
    EXPECT_EQ(answer("connectResponse 99", OTHER_PORT), "connectResponse from wrong address. Ignored.\n");
    EXPECT_EQ(answer("connectResponse"), "Bad connectResponse received. Ignored.\n");
    EXPECT_EQ(answer("connectResponse 98"), "ConnectResponse with bad challenge received. Ignored.\n");
    EXPECT_EQ(answer("connectResponse 99"), "");
    EXPECT_EQ(cls.state, CONNSTATE_CONNECTED);
    EXPECT_EQ(answer("connectResponse 99"), "Dup connect received. Ignored.\n");

    offeredUserinfo(LEGACY_PROTOCOL_VERSION);
    // A legacy server sends no challenge back, so here the answer that was "Bad" above opens the
    // channel.
    EXPECT_EQ(answer("connectResponse"), "");
    EXPECT_TRUE(clConn.netchan.legacyHeader);
}

TEST_F(ConnectionTest, OnlyTheServerMayPrintAndBeEchoed) {
    askForChallenge();
    TakeOutput();
    for (const char* text : {"print\nspam\n", "echo spam"}) client.receiveText(text, STRANGER);
    EXPECT_EQ(TakeOutput(), "");
    EXPECT_THAT(client.takeSent(), IsEmpty());

    client.receiveText("print\nServer is full.\n");
    client.receiveText("echo \"%s hello\"");
    EXPECT_EQ(TakeOutput(), "Server is full.\n");
    EXPECT_EQ(clConn.serverMessage, "Server is full.\n");
    EXPECT_EQ(client.takeSent().at(0).data, "\xFF\xFF\xFF\xFF.s hello");
}

TEST_F(ConnectionTest, RuntsAndPacketsFromOtherPortsAreIgnored) {
    client.connect();
    RunConsole("developer 1");
    client.receiveText("");
    client.receiveText("?");
    client.receive("\1\0\0\0 message", OTHER_PORT);
    client.receive(std::string(20, '\1'), OTHER_PORT);
    EXPECT_THAT(TakeOutput(), testing::AllOf(HasSubstr("203.0.113.1:27960: Runt packet\n"),
                                             HasSubstr("Unknown connectionless packet command.\n"),
                                             HasSubstr("203.0.113.1:27961:sequenced packet without connection\n")));
    EXPECT_EQ(clConn.serverMessageSequence, 0);
}

TEST_F(ConnectionTest, BothProtocolsCarryLongMessagesBothWays) {
    for (const bool legacy : {false, true}) {
        client.connect(legacy);
        // A command from each side is exchanged first, because the old encoding takes its keys
        // from such commands. The long message then shows that both ends use the same ones.
        CL_QueueReliableCommand("the key");
        client.deliver(ServerMessage(clConn.reliableSequence).command(1, "print hello").end());
        EXPECT_EQ(clConn.serverCommands[1], "print hello");

        const std::string text(1000, '~');
        for (int copy = 0; copy < 3; ++copy) CL_QueueReliableCommand(text);
        CL_WritePacket();
        // Three commands of 1000 characters are more than one packet carries, and the single call
        // has sent the fragments to the last.
        EXPECT_FALSE(clConn.netchan.unsentFragments);
        EXPECT_THAT(commandsOnTheWire(), ElementsAre(ElementsAre(text, text, text)));
    }
}

TEST_F(ConnectionTest, AnOverflowingPacketEndsTheConnectionWithoutAnotherTry) {
    client.connect();
    for (int copy = 0; copy < 40; ++copy) CL_QueueReliableCommand(std::string(1000, '~'));
    EXPECT_EQ(ErrorFrom([] { CL_WritePacket(); }), DropError("CL_Netchan_Transmit: message overflowed"));
    // Ending the connection normally sends "disconnect" with the commands still unacknowledged.
    // Here those would overflow again, so nothing more may be sent.
    client.recover();
    EXPECT_THAT(client.takeSent(), IsEmpty());
}

TEST_F(ConnectionTest, DisconnectTakesTheOldestPlaceOfAFullRingAndIsSentThrice) {
    client.connect();
    // Nothing acknowledges these commands, so they fill the ring and the next one raises an error.
    // "disconnect" must get through all the same, and gives up the oldest command for it.
    for (int number = 0; number < MAX_RELIABLE_COMMANDS; ++number) CL_QueueReliableCommand("say");
    EXPECT_EQ(ErrorFrom([] { CL_QueueReliableCommand("say"); }), DropError("Client command overflow"));
    EXPECT_THAT(RunConsole("disconnect"), HasSubstr("Disconnected from 203.0.113.1:27960\n"));
    const auto messages = commandsOnTheWire();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2].back(), "disconnect");
    EXPECT_EQ(cls.state, CONNSTATE_DISCONNECTED);
    EXPECT_EQ(clConn.serverAddress.type, ADR_NONE);
    EXPECT_EQ(ui.takeCalls().back(), (ModuleCall{UIVM_SET_MENU, UIMENU_MAIN}));
}

TEST_F(ConnectionTest, UnknownCommandsGoToTheServerButNotUserinfo) {
    EXPECT_EQ(RunConsole("say hi; cmd say hi"), "Unknown command \"say^7\"\nNot connected to a server.\n");
    client.enterGame();
    client.takeCommands();
    // An unknown command is forwarded as typed, with both spaces, while "cmd" joins its arguments
    // with single ones. A leading minus is dropped silently and a leading plus is reported.
    // "userinfo" is held back either way, and a bare "cmd" sends nothing.
    EXPECT_EQ(RunConsole("say  \"a b\"; kill; -zoom; +zoom; userinfo x; cmd userinfo x; cmd; cmd team  red"),
              "Unknown command \"+zoom^7\"\n");
    EXPECT_THAT(client.takeCommands(), ElementsAre("say  \"a b\"", "kill", "team red"));
}

TEST_F(PlayingClientTest, ChangedUserinfoWaitsForTheEndOfAPause) {
    client.takeCommands();
    Cvar_ForceSet("cl_paused", "1");
    RunConsole("name Ada");
    client.frame();
    // Clearing the pause is not enough: the change is held until a snapshot has arrived after it.
    Cvar_ForceSet("cl_paused", "0");
    client.frame();
    EXPECT_THAT(client.takeCommands(), IsEmpty());
    client.deliver(ServerMessage().snapshot({.serverTime = TestClient::FIRST_SERVER_TIME}).end());
    client.frame(8, 2);
    EXPECT_THAT(client.takeCommands(), ElementsAre(testing::MatchesRegex("userinfo \".*.name.Ada.*\"")));
}

TEST_F(PlayingClientTest, ASilentServerTimesOutOnTheSixthLateFrame) {
    RunConsole("cl_timeout 5");
    // Exactly 5000 ms is not yet late, so the next four frames are the late ones. The message then
    // sets the count back, and five more late frames are still one too few.
    client.frame(5000);
    client.frame(1, 4);
    client.deliver(ServerMessage().end());
    client.frame(5000);
    client.frame(1, 5);
    EXPECT_EQ(cls.state, CONNSTATE_IN_GAME);

    // With both variables set, late frames do not count and the count starts anew. After sv_paused
    // is cleared, cl_paused alone no longer holds it back: five frames pass, and the sixth ends
    // the connection.
    for (const char* pause : {"cl_paused", "sv_paused"}) Cvar_ForceSet(pause, "1");
    client.frame(1, 10);
    Cvar_ForceSet("sv_paused", "0");
    client.frame(1, 5);
    EXPECT_EQ(cls.state, CONNSTATE_IN_GAME);

    client.frame(1);
    EXPECT_EQ(cls.state, CONNSTATE_DISCONNECTED);
    EXPECT_EQ(Cvar_StringByName("com_errorMessage"), "Server connection timed out.");
    EXPECT_TRUE(uiVM && !cgameVM);
}

TEST_F(PlayingClientTest, DisconnectFromInsideAModuleUnwindsFirst) {
    // The command runs at once, while the module's own call is still on the stack. The disconnect
    // therefore comes out as an error that unwinds to the caller, instead of shutting modules down
    // beneath running code.
    ui.onCall = [&](const ModuleCall& call) {
        return call.call == UIVM_IS_FULLSCREEN ? ui.trap(uiTrap_t::CommandText, EXEC_NOW, " disconnect") : 0;
    };
    EXPECT_EQ(ErrorFrom([&] { client.frame(); }), (RaisedError{ERR_LOCAL_DISCONNECT, "Disconnected from server"}));
}

TEST_F(ConnectionTest, ALocalMapIsJoinedOverLoopbackAndAMapChangeKeepsTheChannel) {
    Received packet(Datagram{});
    netAddr_t from;
    // A local server needs no challenge, so the "connect" packet goes straight into the loopback,
    // and the answer below carries 0 as its challenge.
    CL_StartLocalMapLoad();
    EXPECT_EQ(cls.state, CONNSTATE_REQUESTING_CONNECT);
    ASSERT_TRUE(NET_ReadLoopback(NETSIDE_SERVER, from, packet.msg));
    EXPECT_TRUE(AsText(packet.msg.contents())
                    .starts_with("\xFF\xFF\xFF\xFF"
                                 "connect "));

    client.receiveText("connectResponse 0", "localhost");
    cls.state = CONNSTATE_IN_GAME;
    CL_StartLocalMapLoad();
    EXPECT_EQ(cls.state, CONNSTATE_CONNECTED);

    // The server's name outlasts its connection, and a film's state lies beyond those of one.
    CL_EndConnection(false);
    cls.state = CONNSTATE_CINEMATIC;
    CL_StartLocalMapLoad();
    EXPECT_EQ(cls.state, CONNSTATE_REQUESTING_CONNECT);
}

TEST_F(ConnectionTest, TheUsersGameDirectoryComesBackOnlyIfTheGameWasNeverReached) {
    const ScopedValue hook(filesystemHooks.restartForGameDir, {[](int32_t, bool) { fsVars.game->modified = false; }});
    const std::string own(fsVars.game->string);
    const TestGamestate modded{.configstrings = {{CONFIGSTRING_SERVERINFO, "\\sv_allowDownload\\1"},
                                                 {CONFIGSTRING_SYSTEMINFO, "\\fs_game\\mod"}}};
    client.load(modded);
    EXPECT_EQ(fsVars.game->string, "mod");
    // A second connection begins before the game was reached. The user's own directory must still
    // be remembered from the first, and comes back when this one ends.
    client.connect();
    EXPECT_EQ(fsVars.game->string, "mod");
    EXPECT_TRUE(CL_EndConnection(false));
    EXPECT_EQ(fsVars.game->string, own);

    client.load(modded);
    client.enterGame();
    // The game has been entered, so its directory stays and the return value says that nothing was
    // put back.
    EXPECT_FALSE(CL_EndConnection(false));
    EXPECT_EQ(fsVars.game->string, "mod");
}

}  // namespace
