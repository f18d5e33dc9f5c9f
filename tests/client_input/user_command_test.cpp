// From keys and mouse counts to user commands, and from those to packets.

#include "core/command_buffer.h"
#include "core/engine_state.h"
#include "input_test.h"
#include "network/message/delta.h"
#include "network/send.h"

namespace {

using testing::ElementsAre;

// Checks how held keys, mouse counts and joystick axes become user commands, and how those
// commands are packed and paced into packets. The tests drive global client state: they queue
// events stamped relative to a clock they control, and one Frame() call moves that clock, runs the
// queued bindings and builds a command from what happened. PacketTest adds a server end to the
// client's channel over the loopback, so that a sent packet can be read back. Its helpers must
// read in the order in which the packet was written.
class UserCommandTest : public InputTest {
protected:
    UserCommandTest() {
        RunConsole(
            "bind w +forward; bind UPARROW +forward; bind x +forward; bind s +back; bind d +moveright;"
            "bind SPACE +moveup; bind RIGHTARROW +right; bind PGUP +lookup; bind ALT +strafe; bind SHIFT +speed;"
            "bind MOUSE1 +attack; bind f +BUTTON15; bind m +mlook");
        cl.cgameSensitivity = 1;
        com_frameEventTime = 1000;
        // This empty frame makes 1000 the end of the previous frame, so that the first Frame() of
        // a test measures its own length and not the jump of the clock.
        Frame(0);
    }

    static int32_t Now() { return com_frameEventTime; }

    /// Ends a frame of that length, in which the events so far happened.
    static const usercmd_t& Frame(int msec = 16) {
        // The clock moves first because the events carry times inside the frame that now ends. The
        // bindings must run before the command is built, or their key presses would count only in
        // the next one.
        com_frameEventTime = WrappingAdd(com_frameEventTime, msec);
        cls.frametime = msec;
        Cbuf_Run();
        CL_CreateNewCommands();
        return cl.userCmds[cl.userCmdNumber];
    }

    /// The change of pitch and yaw that one mouse event makes.
    static std::pair<float, float> Turn(int dx, int dy) {
        // Starting from zero makes the angles afterwards equal to the change. The frame lasts 10
        // ms, so the mouse rate used for acceleration is a tenth of the counts.
        cl.viewAngles = {};
        CL_MouseMotionEvent(dx, dy);
        Frame(10);
        return {cl.viewAngles[0], cl.viewAngles[1]};
    }

    static auto Near(float pitch, float yaw) {
        return testing::Pair(testing::FloatNear(pitch, 1e-4f), testing::FloatNear(yaw, 1e-4f));
    }
};

TEST_F(UserCommandTest, MovementIsTheShareOfTheFrameThatAKeyWasHeld) {
    // Held for the last 8 of 16 ms: 127 * 0.5 = 63.5, which is cut to 63.
    Press('w', Now() + 8);
    EXPECT_EQ(Frame().forwardMove, 63);
    EXPECT_EQ(Frame().forwardMove, 127);
    Release('w', Now() + 12);
    Press('s', Now() + 12);
    EXPECT_EQ(Frame().forwardMove, 63);  // 95.25 becomes 95 before 31.75 is taken off.
    EXPECT_EQ(Frame().forwardMove, -127);

    Key_ReleaseAll();  // Without a time, half a frame is assumed.
    EXPECT_EQ(Frame().forwardMove, -63);
    EXPECT_EQ(Frame().forwardMove, 0);
}

TEST_F(UserCommandTest, FramesCountAsOneTo200Milliseconds) {
    Press(K_SPACE, Now() + 400);
    // The frame of 500 ms counts as 200 and the key was down for its last 100, hence a half. The
    // empty frame after it counts as 1 ms with 0 held, so nothing is divided by zero.
    EXPECT_EQ(Frame(500).upMove, 63);
    EXPECT_EQ(Frame(0).upMove, 0);

    // The first frame ends at INT32_MAX - 4; the second passes the maximum and ends at a negative
    // time, yet must still measure 16 ms.
    com_frameEventTime = INT32_MAX - 20;
    Frame();
    EXPECT_EQ(Frame().upMove, 127) << "across the wrap of the clock";
}

TEST_F(UserCommandTest, TwoKeysShareAButtonAndTheConsoleUnsticksIt) {
    // The unary plus turns each element into an int, so that the braced list has one type. The
    // second press of w is a repeat and takes no new place; x is the third key and finds both
    // places taken.
    for (const int key : {+'w', +'w', +K_UPARROW, +'x'}) Press(key, Now());
    EXPECT_EQ(RunQueued(), "Three keys down for a button!\n");
    Release('x', Now());
    Release('w', Now());
    // The up arrow still holds the button after w is released, and x had no place to give up.
    EXPECT_EQ(Frame().forwardMove, 127);
    // Typed without a key, the command clears both places, although the up arrow is still down.
    RunConsole("-forward");
    EXPECT_EQ(Frame().forwardMove, 0);
    RunConsole("+forward");
    EXPECT_EQ(Frame().forwardMove, 127);
}

TEST_F(UserCommandTest, ButtonBitsKeepABriefTapAndTellOfWalkingAndCapture) {
    // Both keys go down and up before the frame ends. Their bits, 0 and 15, are still sent once
    // and are gone from the next command.
    Tap({K_MOUSE1, 'f'});
    EXPECT_EQ(Frame().buttons, 0x8001);
    EXPECT_EQ(Frame().buttons, 0);

    Press('d', Now());
    Press(K_SHIFT, Now());
    // Each call runs two frames, one for each half of the pair. That is fine here because the keys
    // stay down throughout, so both frames give the same command.
    const auto walk = [] { return std::pair(Frame().buttons, int{Frame().rightMove}); };
    // 0x800 tells that a key is down and 0x10 that the player walks. With cl_run at 0 the speed
    // key works the other way round: full speed and no walking bit.
    EXPECT_EQ(walk(), std::pair(0x810, 64));
    Cvar_ForceSet("cl_run", "0");
    EXPECT_EQ(walk(), std::pair(0x800, 127));

    Cvar_ForceSet("cl_run", "1");
    Key_SetCaptureMask(KEYCAPTURE_CHAT);
    Press('q');
    // While the chat captures the keys, 0x2 stands alone; the keys that are held set neither 0x800
    // nor 0x10.
    EXPECT_EQ(Frame().buttons, 0x2);
}

TEST_F(UserCommandTest, KeysTurnTheViewOrStrafe) {
    cl.serverTime = 777;
    cl.cgameWeapon = 0x103;
    Press(K_RIGHTARROW, Now());
    Press(K_PGUP, Now() + 50);
    // -7 and -14 degrees.
    EXPECT_EQ(Frame(100), (usercmd_t{777, {65536 - 1274, 65536 - 2548, 0}, 0x800, 3}));
    Press(K_SHIFT, Now());
    Frame(100);
    // The speed key makes turning 1.5 times as fast: -14 - 21 = -35.
    EXPECT_FLOAT_EQ(cl.viewAngles[1], -35);

    Press(K_ALT, Now());
    Press('d', Now());
    // With strafe held, the right arrow moves instead of turning. The speed key is still down, so
    // both keys add 64, and the sum of 128 is limited to 127.
    EXPECT_EQ(Frame(100).rightMove, 127);
    EXPECT_FLOAT_EQ(cl.viewAngles[1], -35);
}

TEST_F(UserCommandTest, TheMouseTurnsWithSensitivityFilterAndAcceleration) {
    RunConsole("m_pitch 0.5; m_yaw 0.25; sensitivity 2");
    // Pitch is 40 * 0.5 * 2 and yaw is -(30 * 0.25 * 2). The next turn would be 1000 degrees, but
    // one frame may change the pitch by 90 at most.
    EXPECT_THAT(Turn(30, 40), Near(40, -15));
    EXPECT_THAT(Turn(0, 1000), Near(90, 0));

    cl.cgameSensitivity = 0.1f;
    RunConsole("cl_mouseAccel 2; cl_showmouserate 1");
    EXPECT_THAT(Turn(30, 40), Near(24, -9));  // 5 counts a millisecond make the sensitivity 12.
    // The printed sensitivity, 2 + 5 * 2, does not yet include the factor of 0.1 from
    // cl.cgameSensitivity; the angles above do.
    EXPECT_EQ(TakeOutput(), "rate: 5.000000, accelSensitivity: 12.000000\n");

    RunConsole("cl_mouseAccelStyle 1; cl_mouseAccelOffset 2");
    EXPECT_THAT(Turn(-60, 40), Near(4.8f, 3.9f));  // -60 - 2 * 3^2 and 40 + 2 * 2^2.
    RunConsole("cl_mouseAccel -1");
    // 40 + 2 * 2^-1 is 41 counts. The other axis has no counts, and 0 to the power of -1 is
    // infinite, so this also requires that a resting axis stays at 0.
    EXPECT_THAT(Turn(0, 40), Near(4.1f, 0));

    RunConsole("cl_mouseAccel 0");
    // The filter averages two frames, so an empty one must come first to push out the 40 counts of
    // the last turn. The 80 counts are then spread as 40 and 40.
    Turn(0, 0);
    RunConsole("m_filter 1");
    EXPECT_THAT(Turn(80, 0), Near(0, -2));
    EXPECT_THAT(Turn(0, 0), Near(0, -2));
    EXPECT_THAT(Turn(0, 0), Near(0, 0));
}

TEST_F(UserCommandTest, TheMouseMovesWhileStrafingOrWithoutFreeLook) {
    RunConsole("cl_freelook 0");
    CL_MouseMotionEvent(0, -10);
    // Each count is worth 1.25 here, so 10 counts forward give 12.5, cut to 12.
    EXPECT_EQ(Frame().forwardMove, 12);

    Press('m');
    EXPECT_THAT(Turn(0, 100), Near(11, 0));
    cl.snap.ps.delta_angles[0] = 8192;
    // Without free look, releasing the key levels the view: the pitch becomes the negative of the
    // server's delta, so that both add up to 0.
    Release('m');
    EXPECT_THAT(Frame().angles, ElementsAre(65536 - 8192, 0, 0));

    Press(K_ALT, Now());
    // The counts of both events add up to -20 and INT32_MAX - 1, which still fits an int. The huge
    // motion is then limited to -127, not -128.
    for (int event = 0; event < 2; ++event) CL_MouseMotionEvent(-10, INT32_MAX / 2);
    const usercmd_t command = Frame();
    EXPECT_EQ(std::tuple(command.rightMove, command.forwardMove, command.angles[1]), std::tuple(-25, -127, 0));
}

TEST_F(UserCommandTest, ModulesThatCaptureTheMouseGetItsMotion) {
    RunConsole("m_menuSensitivity 0.5");
    Key_SetCaptureMask(KEYCAPTURE_UI | KEYCAPTURE_CGAME);
    CL_MouseMotionEvent(3, -1);
    // Half of 3 is 1.5: the first event passes on 1 and keeps 0.5, so the second passes on 2. The
    // UI goes before the cgame module when both capture, and the latter gets unscaled counts.
    CL_MouseMotionEvent(3, -1);
    Key_SetCaptureMask(KEYCAPTURE_CGAME);
    EXPECT_THAT(Turn(3, -1), Near(0, 0));
    EXPECT_EQ(TakeCalls(), "ui.mouse(1,0) ui.mouse(2,-1) cgame.mouse(3,-1)");
}

TEST_F(UserCommandTest, JoystickAxesTurnAndMove) {
    // The axes 0, 1 and 2 get these values. A 1 on axis 0 turns at the full 140 degrees a second,
    // 14 in this frame, and the last value is limited to 127.
    for (int axis = 0; const int value : {1, -40, INT32_MAX}) CL_JoystickEvent(axis++, value);
    EXPECT_EQ(Frame(100), (usercmd_t{.angles = {0, 2548, 0}, .forwardMove = -40, .upMove = 127}));
    EXPECT_EQ(ErrorFrom([] { CL_JoystickEvent(-1, 0); }), DropError("CL_JoystickEvent: bad axis -1"));
    EXPECT_EQ(ErrorFrom([] { CL_JoystickEvent(6, 0); }), DropError("CL_JoystickEvent: bad axis 6"));
}

// Both ends use the loopback address, so a packet that the client sends waits in this process
// until ReceiveRaw() takes it.
class PacketTest : public UserCommandTest {
protected:
    PacketTest() {
        Netchan_RegisterCvars(1);
        Netchan_InitChannel(NETSIDE_CLIENT, clConn.netchan, clConn.serverAddress, 1, 0, false);
        Netchan_InitChannel(NETSIDE_SERVER, serverEnd, clConn.serverAddress, 1, 0, false);
        // The base fixture's frame already made a command; counting from 0 lets the tests name
        // exact numbers.
        cl.userCmdNumber = 0;
        // Packets still waiting in the loopback would otherwise be taken for the first ones of
        // this test.
        for (netAddr_t from; ReceiveRaw(from);) continue;
    }

    bool ReceiveRaw(netAddr_t& from) {
        MSG_InitByteMode(msg, buffer);
        return NET_ReadLoopback(NETSIDE_SERVER, from, msg);
    }

    /// Leaves `msg` at the packet's first operation.
    std::array<int32_t, 3> ReceiveHeader() {
        netAddr_t from;
        EXPECT_TRUE(ReceiveRaw(from) && Netchan_Receive(serverEnd, msg));
        MSG_UseBitMode(msg);
        // A braced list is evaluated from left to right, so the three reads happen in the order of
        // the packet.
        return {MSG_Read32(msg), MSG_Read32(msg), MSG_Read32(msg)};
    }

    /// The server times of the user commands.
    std::vector<int32_t> ReadCommands(int32_t key = 0) {
        std::vector<int32_t> times(MSG_ReadU8(msg));
        usercmd_t command{};
        for (int32_t& time : times) {
            // Each command is stored as a change from the one before, the first from an all-zero
            // command. The copy keeps that base intact while the result is written over it.
            MSG_ReadUsercmdDelta(msg, key, usercmd_t(command), command);
            EXPECT_EQ(command.weapon, cl.cgameWeapon);
            time = command.serverTime;
        }
        EXPECT_EQ(MSG_ReadU8(msg), clm_EOF);
        return times;
    }

    /// Over 2 seconds of 5 ms frames.
    static int PacketsSent() {
        // Pacing counts from the last packet, so every measurement starts with a fresh interval.
        clConn.lastPacketSentTime = cls.realtime;
        const int32_t first = clConn.netchan.outgoingSequence;
        for (int frame = 0; frame < 400; ++frame) {
            cls.realtime += 5;
            CL_SendCmd();
        }
        return clConn.netchan.outgoingSequence - first;
    }

    netchan_t serverEnd;
    std::array<uint8_t, MAX_MSGLEN> buffer{};
    msg_t msg;
};

TEST_F(PacketTest, CarriesUnacknowledgedCommandsAndKeyedUserCommands) {
    cl.serverId = 11;
    cl.serverTime = 500;
    cl.cgameWeapon = 9;
    cl.snap = {.valid = true, .messageNum = 22};
    clConn.serverMessageSequence = 22;
    clConn.serverCommandSequence = 97;
    clConn.serverCommands[33] = "print x";
    clConn.checksumFeed = 0x1234;
    // One command is unacknowledged, and its number is the largest int32_t: going through the
    // range must not step past it. The tables hold 64 entries, so 97 is found at 33 and INT32_MAX
    // at 63.
    clConn.reliableAcknowledge = INT32_MAX - 1;
    clConn.reliableSequence = INT32_MAX;
    clConn.reliableCommands[63] = "say hi";
    CL_SendCmd();

    EXPECT_THAT(ReceiveHeader(), ElementsAre(11, 22, 97));
    EXPECT_EQ(MSG_ReadU8(msg), clm_clientCommand);
    EXPECT_EQ(MSG_Read32(msg), INT32_MAX);
    EXPECT_EQ(MSG_ReadString(msg), "say hi");
    EXPECT_EQ(MSG_ReadU8(msg), clm_move);
    // The key mixes the checksum feed, the number of the last server message and a hash of the
    // last server command, so both ends must agree on all three.
    EXPECT_THAT(ReadCommands(0x1234 ^ 22 ^ MSG_StringHash("print x", 32)), ElementsAre(500));
    const SentPacket& sent = cl.outPackets[clConn.netchan.outgoingSequence - 1];
    EXPECT_EQ(std::tuple(sent.cmdNumber, sent.serverTime, sent.realtime), std::tuple(1, 500, cls.realtime));

    clConn.reliableAcknowledge = INT32_MAX;
    // Three separate reasons to send without a delta: the snapshot is older than the last message,
    // a demo waits to start, and the cvar. Each step takes back the reason before it, so that one
    // alone is tested.
    for (void (*reason)() : std::initializer_list<void (*)()>{
             [] { ++clConn.serverMessageSequence; }, [] { cl.snap.messageNum = 23, clConn.demowaiting = true; },
             [] { clConn.demowaiting = false, Cvar_ForceSet("cl_nodelta", "1"); }}) {
        reason();
        CL_SendCmd();
        ReceiveHeader();
        EXPECT_EQ(MSG_ReadU8(msg), clm_moveNoDelta);
    }
}

TEST_F(PacketTest, RepeatsTheCommandsOfEarlierPacketsUpToALimit) {
    const auto sendAfter = [&](int commands) {
        // Each command gets its own server time, counted from 0, which is how the lists below tell
        // them apart.
        for (; commands > 0; --commands, ++cl.serverTime) CL_CreateNewCommands();
        CL_SendPacketNow();
        ReceiveHeader();
        return MSG_ReadU8(msg) == clm_EOF ? std::vector<int32_t>{} : ReadCommands();
    };
    EXPECT_THAT(sendAfter(0), ElementsAre());
    EXPECT_THAT(sendAfter(2), ElementsAre(0, 1));
    // One earlier packet is repeated by default, and the packet before this one carried 0 and 1.
    // The next send therefore starts at 2.
    EXPECT_THAT(sendAfter(1), ElementsAre(0, 1, 2));
    EXPECT_THAT(sendAfter(1), ElementsAre(2, 3));
    RunConsole("cl_packetdup 0");
    EXPECT_THAT(sendAfter(1), ElementsAre(4));

    // Commands 5 to 37 are waiting, one more than the 32 that fit. The oldest is dropped, not the
    // newest.
    const std::vector<int32_t> times = sendAfter(33);
    EXPECT_EQ(std::tuple(times.size(), times.front(), times.back()), std::tuple(32u, 6, 37));
    EXPECT_EQ(TakeOutput(), "MAX_PACKET_USERCMDS\n");
}

TEST_F(PacketTest, IsPacedByTheStateAndTheKindOfServer) {
    EXPECT_EQ(PacketsSent(), 400);

    clConn.netchan.remoteAddress.type = ADR_BOT;  // Like a far server, but nothing leaves the process.
    clConn.netchan.isLAN = false;
    // 200 packets in 2 seconds are one every 10 ms; with 20 a second it is one every 50 ms.
    // cl_lanForcePackets matters only once isLAN is true.
    EXPECT_EQ(PacketsSent(), 200);
    RunConsole("cl_maxpackets 20; cl_lanForcePackets 1");
    EXPECT_EQ(PacketsSent(), 40);
    clConn.netchan.isLAN = true;
    EXPECT_EQ(PacketsSent(), 400);

    const int32_t commands = cl.userCmdNumber;
    cls.state = CONNSTATE_LOADING;
    // While loading, one packet a second is enough; a running download raises that to one every 50
    // ms.
    EXPECT_EQ(PacketsSent(), 2);
    clConn.downloadTempName = "a.tmp";
    EXPECT_EQ(PacketsSent(), 40);
    cls.state = CONNSTATE_REQUESTING_CONNECT;
    EXPECT_EQ(PacketsSent(), 0);
    cls.state = CONNSTATE_IN_GAME;
    for (const char* name : {"sv_running", "sv_paused", "cl_paused"}) Cvar_ForceSet(name, "1");
    EXPECT_EQ(PacketsSent(), 0);
    // Neither these states nor the pause made user commands. Demo playback, below, makes one in
    // each frame but sends none.
    EXPECT_EQ(cl.userCmdNumber, commands);

    Cvar_ForceSet("sv_paused", "0");
    clConn.demoplaying = true;
    EXPECT_EQ(PacketsSent(), 0);
    EXPECT_EQ(cl.userCmdNumber, commands + 400);
}

}  // namespace
