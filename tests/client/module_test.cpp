// The life of the two modules, and their system calls.
#include <fstream>
#include <tuple>

#include "api/botlib.h"
#include "client/fixtures/client_test.h"
#include "client/hooks.h"
#include "client/input/bindings.h"
#include "client/input/buttons.h"
#include "client/input/key_events.h"
#include "client/lifecycle.h"
#include "client/modules/lifecycle.h"
#include "client/modules/loading.h"
#include "client/screen/renderer.h"
#include "collision/map.h"
#include "core/command_args.h"
#include "core/hunk.h"
#include "vm/module.h"

namespace {

using testing::Contains;
using testing::IsSupersetOf;

using ModuleTest = PlayingClientTest;

// Raised when a record that a module points to does not lie wholly inside its data segment.
const RaisedError OUT_OF_BOUNDS = DropError("program tried to bypass data segment bounds");

TEST_F(ClientTest, ModulesStartOnceAndOnlyKnownMenuVersionsDo) {
    CL_StartModules();
    EXPECT_THAT(fakeRenderer.takeCalls(), IsEmpty());
    EXPECT_THAT(ui.takeCalls(), IsEmpty());

    // Version 4 is accepted like the 6 named in the error below, while 5 is not. UIVM_INIT gets 0
    // outside a level and 1 when one loads.
    ui.apiVersion = 4;
    CL_ResetModulesAndMemory();
    EXPECT_THAT(ui.takeCalls(), ElementsAre(ModuleCall{UIVM_SHUTDOWN}, ModuleCall{UIVM_INIT, 0}));
    client.load();
    EXPECT_THAT(ui.takeCalls(), Contains(ModuleCall{UIVM_INIT, 1}));
    ui.apiVersion = 5;
    EXPECT_EQ(ErrorFrom([] { CL_ResetModulesAndMemory(); }), DropError("User Interface is version 5, expected 6"));
    EXPECT_FALSE(uiVM);
}

TEST_F(ClientTest, AMissingModuleIsADropErrorAndAPureServerRulesOutLibraries) {
    // Brings back the scripted modules after the memory is cleared, then frees the client game, so
    // that client.load() has to read the damaged file instead.
    hunkHooks.afterClear = [] {
        VM_FreeAll();
        ScriptedModule::LoadBoth();
        VM_Free(&VM_Slot(VMK_CGAME));
    };
    client.files.write("vm/cgame.zvm", "damaged");
    EXPECT_EQ(ErrorFrom([&] { client.load(); }), DropError("VM_Create on cgame failed"));

    Cvar_ForceSet("vm_cgame", "0");
    EXPECT_EQ(CL_ModuleLoadMode("vm_cgame"), VMLOAD_NATIVE);
    // A pure server turns the native setting 0 into compiled bytecode; setting 1 asks for the
    // interpreter and keeps it.
    clConn.serverIsPure = true;
    EXPECT_EQ(CL_ModuleLoadMode("vm_cgame"), VMLOAD_COMPILE);
    Cvar_ForceSet("vm_cgame", "1");
    EXPECT_EQ(CL_ModuleLoadMode("vm_cgame"), VMLOAD_INTERPRET);
}

TEST_F(ModuleTest, RestartsReloadBothModulesButNotRightAfterALevelStart) {
    // 491 ms is too soon for a restart, so the command does nothing. The rounds below advance the
    // clock by 500 first and get through.
    client.clock.advance(499 - 8);
    RunConsole("vid_restart");
    EXPECT_THAT(fakeRenderer.takeCalls(), IsEmpty());

    // The number tells the kinds of renderer shutdown apart: a plain vid_restart gives 2, while
    // keeping the window gives 1, as a sound restart does.
    const std::pair<const char*, const char*> CASES[] = {
        {"vid_restart", "Shutdown 2"}, {"vid_restart keep_window", "Shutdown 1"}, {"snd_restart", "Shutdown 1"}};
    for (const auto& [command, shutdown] : CASES) {
        client.clock.advance(500);
        RunConsole(command);
        EXPECT_THAT(fakeRenderer.takeCalls(), IsSupersetOf({shutdown, "StartRegistration", "FinishRegistration"}));
        // The old module is shut down before the new one starts. The last argument, 3, is the
        // client's number.
        EXPECT_THAT(cgame.takeCalls(), ElementsAre(testing::Field(&ModuleCall::call, CGAMEVM_SHUTDOWN),
                                                   ModuleCall{CGAMEVM_INIT, 2, 0, 3}));
        EXPECT_EQ(cls.state, CONNSTATE_AWAITING_SNAPSHOT);
    }
}

TEST_F(ModuleTest, ShutdownLeavesNothingBehindAndTheClientCanStartAgain) {
    // Leaves a file open and a command registered, which the shutdown has to clear up by itself.
    cgame.trap(cgameTrap_t::OpenFile, "notes.txt", cgame.reserve(4), FSOM_WRITE);
    cgame.trap(cgameTrap_t::AddCommand, "scores");
    CL_Shutdown("bye", false);
    EXPECT_THAT(TakeOutput(), testing::AllOf(HasSubstr("Client Shutdown (bye)"), HasSubstr("notes.txt")));
    EXPECT_EQ(fakeRenderer.takeCalls().back(), "Shutdown 2");
    EXPECT_EQ(cls.state, CONNSTATE_UNINITIALIZED);
    EXPECT_THAT(RunConsole("cmdlist"), Not(testing::AnyOf(HasSubstr("scores"), HasSubstr("vid_restart"))));

    CL_Initialize();
    // A command left over from the first run would be reported as already defined.
    EXPECT_THAT(TakeOutput(), Not(HasSubstr("already defined")));
    CL_Shutdown("", true);
    EXPECT_THAT(fakeRenderer.takeCalls(), ElementsAre("Shutdown 3"));
    // Without a renderer to connect the client cannot run at all, so the error is fatal and not a
    // drop.
    clientHooks.connectRenderer = {};
    EXPECT_EQ(ErrorFrom([] { CL_InitRenderer(); }), FatalError("Couldn't initialize refresh"));
}

TEST_F(ModuleTest, AModuleCannotUnloadItselfNotEvenDuringARecovery) {
    client.clock.advance(1000);
    // Done at once, the restart would unload the menu while its own call is still running, so it
    // is put in the command buffer instead.
    ui.trap(uiTrap_t::CommandText, EXEC_NOW, "vid_restart keep_window");
    EXPECT_EQ(TakeOutput(), "^3turning EXEC_NOW 'vid_restart' into EXEC_INSERT\n");
    EXPECT_THAT(fakeRenderer.takeCalls(), IsEmpty());

    ui.onCall = [&](const ModuleCall& call) {
        // In capitals the command is not turned into EXEC_INSERT and runs inside the menu's call,
        // so CL_UnloadModule has to stop it. UIVM_INIT is left out so that the menu can start
        // again during the recovery.
        return call.call == UIVM_INIT ? 0 : ui.trap(uiTrap_t::CommandText, EXEC_NOW, "SND_restart");
    };
    EXPECT_EQ(ErrorFrom([] { CL_RelayCommandToUI(); }), DropError("CL_UnloadModule: ui tried to unload itself"));
    client.recover();
    // The recovery shuts the menu down, which runs the restart again; that second error is
    // reported and the recovery goes on.
    EXPECT_THAT(TakeOutput(), HasSubstr("also failed to shut down: CL_UnloadModule: ui tried to unload itself"));
    EXPECT_TRUE(uiVM);
}

TEST_F(ModuleTest, AModuleThatFailsInEveryCallOnlyEndsTheLevel) {
    Key_SetCaptureMask(KEYCAPTURE_CGAME);
    CL_ProcessKeyEvent('a', true, 0);
    // Fails in calls made during the recovery as well. The %s in the text shows that the message
    // is not used as a format.
    cgame.onCall = [&](const ModuleCall&) { return cgame.trap(cgameTrap_t::Error, "broken %s"); };
    EXPECT_EQ(ErrorFrom([&] { client.frame(); }), DropError("broken %s"));
    client.recover();
    EXPECT_EQ(cls.state, CONNSTATE_DISCONNECTED);
    EXPECT_EQ(Key_GetCaptureMask(), 0);
}

TEST_F(ModuleTest, TheHolesInBothNumberingsAreDropErrors) {
    // These numbers lie beside and between the known calls. A gap has to end in an error that
    // names the number, not in a neighbouring call.
    for (const int number : {-1, 21, 90, 99, 116, 699, 701}) {
        EXPECT_EQ(ErrorFrom([&] { cgame.trap(number); }),
                  DropError("Bad cgame system trap: " + std::to_string(number)));
    }
    for (const int number : {-1, 30, 53, 54, 81, 88, 99, 111, 701}) {
        EXPECT_EQ(ErrorFrom([&] { ui.trap(number); }), DropError("Bad UI system trap: " + std::to_string(number)));
    }
    EXPECT_EQ(ui.trap(87), 0);
}

/// Modules are built against numbers, so these tests use no names for them.
TEST_F(ModuleTest, TheRenderersCallsArriveWithTheirArguments) {
    const Vec3 at{1, 2, 3};
    // The fake renderer reports the last vertex it gets: one polygon of 3 ends at (3 3 3), and two
    // of them, 6 vertices, end at (6 6 6).
    const std::array<polyVertex_t, 6> vertices{{{}, {}, {{3, 3, 3}}, {}, {}, {{6, 6, 6}}}};
    // The array gives the module's numbers for the calls in the order made here, so one body
    // serves both numberings.
    const auto callAll = [&](ScriptedModule& module, const std::array<int, 12>& number) {
        module.trap(number[0], "m");
        // 0 is a null pointer to a module: the skin call turns it into an empty name, while the
        // shader call passes on null.
        module.trap(number[1], 0);
        module.trap(number[2], 0);
        module.trap(number[3], "f", 12, module.reserve(sizeof(fontRecord_t)));
        module.trap(number[4]);
        module.trap(number[5], refEntity_t{.model = 7});
        module.trap(number[6], refEntity_t{.model = 8});
        module.trap(number[7], 5, 3, vertices);
        module.trap(number[8], at, 9.0f, 0.25f, 0.5f, 1.0f);
        module.trap(number[9], at, Vec3{}, 9.0f, 0.25f, 0.5f, 1.0f);
        module.trap(number[10], sceneDef_t{.time = 44});
        module.trap(number[11], "old", "new", 0);
        EXPECT_THAT(fakeRenderer.takeCalls(),
                    ElementsAre("RegisterModel m", "RegisterSkin ", "RegisterShaderNoMipmaps null", "RegisterFont f 12",
                                "NewScene", "AddRefEntity 7 0", "AddRefEntity 8 1", "AddPolyToScene 5 3 3 (3 3 3)",
                                "AddDlight (1 2 3) 9 (0.25 0.5 1)", "AddLinear (1 2 3) (0 0 0) 9 (0.25 0.5 1)",
                                "RenderScene 44", "Remap old new null"));
    };
    callAll(cgame, {37, 38, 57, 59, 40, 41, 112, 42, 43, 114, 44, 79});
    callAll(ui, {18, 19, 20, 55, 21, 22, 109, 23, 24, 110, 25, 80});

    const int32_t out = cgame.reserve(256);
    cgame.trap(87, 5, 3, vertices, 2);
    cgame.trap(85, at, 9.0f, 1.0f, 0.0f, 0.0f);
    // Asks for at most 4 points, 48 bytes from out, and 2 fragments from out + 128, so the two
    // results do not overlap.
    EXPECT_EQ(cgame.trap(27, 1, at, Vec3{0, 0, -1}, 4, out, 2, out + 128), 2);
    EXPECT_EQ(cgame.trap(48, out, 1, 2, 3, 0.5f, "hand"), 1);
    EXPECT_EQ(ui.trap(29, ui.reserve(48), 1, 2, 3, 0.5f, "hand"), 0);
    EXPECT_THAT(
        fakeRenderer.takeCalls(),
        ElementsAre("AddPolyToScene 5 3 6 (6 6 6)", "AddAdditive (1 2 3) 9 (1 0 0)", "ClipMarkFragments 1 (0 0 -1) 4 2",
                    "InterpolateTag 1 2 3 0.5 hand", "InterpolateTag 1 2 3 0.5 hand"));
    EXPECT_EQ(cgame.trap(73, at, out, out + 12, out + 24), 1);
    EXPECT_EQ(cgame.at<Mat3>(out), (Mat3{at, 2 * at, 3 * at}));
    cgame.trap(47, 1, out, out + 12);
    EXPECT_EQ(cgame.at<Bounds>(out), (Bounds{Splat(-1), Splat(2)}));
}

TEST_F(ModuleTest, EveryRecordIsCheckedWithItsOwnSize) {
    // Must differ from the other arguments below, because errorAt replaces each value equal to it.
    constexpr int32_t HERE = -7;  // Stands for the pointer under test.
    const int32_t room = cgame.reserve(64);
    const int32_t text = cgame.put("x");
    const int32_t uiRoom = ui.reserve(64);
    const int32_t uiText = ui.put("x");
    const struct {
        ScriptedModule& module;
        // Bytes that the call needs at HERE. Call 42 with one polygon of 3 vertices takes 3 x 24 =
        // 72, and call 87 with two such polygons takes 144.
        int32_t size;
        SyscallValues call;
    } CASES[] = {
        {cgame, 272, {4, HERE}},
        {cgame, 56, {25, HERE, room, room, 0, 0, CMH_WORLD, 1}},
        {cgame, 36, {27, 3, HERE, room, 1, room, 1, room}},
        {cgame, 48, {27, 3, room, room, 4, HERE, 1, room}},
        {cgame, 16, {27, 3, room, room, 1, room, 2, HERE}},
        {cgame, 36, {33, 0, room, HERE, 0}},
        {cgame, 140, {41, HERE}},
        {cgame, 72, {42, 1, 3, HERE}},
        {cgame, 144, {87, 1, 3, HERE, 2}},
        {cgame, 368, {44, HERE}},
        {cgame, 12, {47, 1, room, HERE}},
        {cgame, 48, {48, HERE, 1, 0, 0, 0, text}},
        {cgame, 11332, {49, HERE}},
        {cgame, 20100, {50, HERE}},
        {cgame, 4, {51, room, HERE}},
        {cgame, 53772, {52, cl.snap.messageNum, HERE}},
        {cgame, 24, {55, 0, HERE}},
        {cgame, 20548, {59, text, 12, HERE}},
        {cgame, 1040, {67, 1, HERE}},
        {cgame, 12, {71, HERE}},
        {cgame, 12, {73, room, room, room, HERE}},
        {ui, 140, {109, HERE}},
        {ui, 368, {25, HERE}},
        {ui, 48, {29, HERE, 1, 0, 0, 0, uiText}},
        {ui, 11332, {43, HERE}},
        {ui, 3084, {44, HERE}},
        {ui, 12, {56, 1, HERE, uiRoom}},
        {ui, 4, {61, 1, uiRoom, HERE}},
    };
    for (const auto& each : CASES) {
        SCOPED_TRACE(testing::Message() << each.module.vm().moduleName << " call " << each.call[0]);
        const auto errorAt = [&](int64_t address) {
            SyscallValues call = each.call;
            std::ranges::replace(call, HERE, address);
            return ErrorFrom([&] { each.module.dispatch(call); });
        };
        // The mask is one less than the segment's size; 64 bits keep the sum from overflowing.
        const int64_t end = each.module.vm().dataMask + int64_t{1};
        // The record ends 4 bytes before the segment does, so some other error may come, but not
        // this one.
        EXPECT_NE(errorAt(end - each.size - 4), OUT_OF_BOUNDS);
        // One byte too far: a record of 272 bytes fits at end - 272 and no longer at end - 271.
        EXPECT_EQ(errorAt(end - each.size + 1), OUT_OF_BOUNDS);
        EXPECT_THAT(errorAt(0), testing::Optional(testing::Field(&RaisedError::kind, ERR_DROP)));
    }
    // In 32 bits 0x10000 x 0x10000 wraps to 0 and -1 x -1 gives 1, so a check on a wrapped product
    // would let both calls pass.
    EXPECT_EQ(ErrorFrom([&] { cgame.trap(87, 1, 0x10000, room, 0x10000); }), OUT_OF_BOUNDS);
    EXPECT_EQ(ErrorFrom([&] { cgame.trap(87, 1, -1, room, -1); }), OUT_OF_BOUNDS);
}

TEST_F(ModuleTest, TheMapAndTheTemporaryModelsCanBeTraced) {
    std::ifstream map(UNPACKED_SAMPLE "/maps/yard.bsp", std::ios::binary);
    client.files.write("maps/yard.bsp", std::string(std::istreambuf_iterator<char>(map), {}));
    cgame.trap(18, "maps/yard.bsp");
    // Call 19 gives the number of models, so one less is the last valid index.
    EXPECT_EQ(cgame.trap(20, cgame.trap(19) - 1), CM_InlineModelCount() - 1);

    const int32_t result = cgame.reserve(sizeof(traceResult_t));
    const Vec3 start{-100, 9, 0};
    const Vec3 end{100, 9, 0};
    // The path runs along y = 9, inside the box's 10, and so meets its near side at x = -10.
    const int32_t box = cgame.trap(22, Splat(-10), Splat(10));
    cgame.trap(25, result, start, end, 0, 0, box, CFLAG_ANY);
    EXPECT_NEAR(cgame.at<traceResult_t>(result).endPos.x, -10, 0.2);
    // Moved by 50, the box has its near side at 40. The traced box reaches 1 ahead of its centre,
    // so it stops at 39.
    cgame.trap(26, result, start, end, Splat(-1), Splat(1), box, CFLAG_ANY, Vec3{50, 0, 0}, Vec3{});
    EXPECT_NEAR(cgame.at<traceResult_t>(result).endPos.x, 39, 0.2);
    EXPECT_EQ(cgame.trap(82, Splat(-10), Splat(10)), CMH_CAPSULE);
}

TEST_F(ModuleTest, AnEndlessPathIsMerelyNotFound) {
    EXPECT_EQ(ErrorFrom([&] { cgame.trap(cgameTrap_t::LoadCollisionMap, std::string(40'000, 'x')); })->kind, ERR_DROP);
}

TEST_F(ModuleTest, HiddenVariablesStayHidden) {
    // CVAR_SERVERINFO would put the variable into the info string asked for below, so its absence
    // there is due to the hidden flag.
    Cvar_Get("secret", "42", CVAR_HIDDEN_FROM_MODULES | CVAR_TRANSIENT | CVAR_SERVERINFO);
    ui.trap(8, "shown", "1", CVAR_SERVERINFO);
    ui.trap(6, "shown", 2.5f);
    ui.trap(6, "secret", 1.0f);
    EXPECT_EQ(Cvar_StringByName("secret"), "42");
    EXPECT_EQ(ui.trap(4, "shown"), std::bit_cast<int32_t>(2.5f));
    EXPECT_EQ(ui.trap(4, "secret"), 0);

    const int32_t out = ui.reserve(1024);
    ui.trap(9, CVAR_SERVERINFO, out, 1024);
    EXPECT_THAT(ui.textAt(out), testing::AllOf(HasSubstr("\\shown\\2.5"), Not(HasSubstr("secret"))));
    ui.trap(5, "secret", out, 1024);
    EXPECT_EQ(ui.textAt(out), "");
    // Starts with old text to show that the call writes an empty string and does not merely leave
    // the buffer alone.
    const int32_t cgameOut = cgame.put("stale");
    cgame.trap(6, "secret", cgameOut, 5);
    EXPECT_EQ(cgame.textAt(cgameOut), "");

    // The client's modules are kept from secrets even when native, as a library loaded in place of bytecode is.
    for (ScriptedModule* module : {&ui, &cgame}) module->vm().hiddenCvarFlags = 0;
    EXPECT_EQ(ui.trap(4, "secret"), 0);
    ui.trap(5, "secret", out, 1024);
    EXPECT_EQ(ui.textAt(out), "");
    cgame.trap(6, "secret", cgameOut, 5);
    EXPECT_EQ(cgame.textAt(cgameOut), "");
    ui.trap(7, "shown");
    EXPECT_EQ(Cvar_StringByName("shown"), "1");

    // Nor does a copy that such a module registers or updates hold one's value.
    RunConsole("setu password 31337");
    for (const char* name : {"secret", "password"}) {
        // The copy already holds the secret's index before registration, so an update that went by
        // the handle alone would fetch its value.
        const moduleCvar_t aimed{.handle = Cvar_IndexOf(*Cvar_Find(name))};
        const int32_t uiCopy = ui.put(aimed);
        const int32_t cgameCopy = cgame.put(aimed);
        ui.trap(uiTrap_t::RegisterCvar, uiCopy, name, "", 0);
        cgame.trap(cgameTrap_t::RegisterCvar, cgameCopy, name, "", 0);
        ui.trap(uiTrap_t::UpdateCvar, uiCopy);
        cgame.trap(cgameTrap_t::UpdateCvar, cgameCopy);
        for (const moduleCvar_t& copy : {ui.at<moduleCvar_t>(uiCopy), cgame.at<moduleCvar_t>(cgameCopy)}) {
            EXPECT_EQ(std::tuple(copy.string.view(), copy.integer), std::tuple(std::string_view(), 0)) << name;
        }
    }
}

TEST_F(ModuleTest, NoModuleReadsThePlayersRemoteConsolePassword) {
    // The menu and the client game come from the server that the player joins; the password is for other servers.
    RunConsole("set rconPassword hush");
    const int32_t out = ui.put("stale");
    ui.trap(5, "rconPassword", out, 64);
    EXPECT_EQ(ui.textAt(out), "");
    const int32_t cgameOut = cgame.put("stale");
    cgame.trap(6, "rconPassword", cgameOut, 64);
    EXPECT_EQ(cgame.textAt(cgameOut), "");
    ui.trap(6, "rconPassword", 1.0f);
    EXPECT_EQ(Cvar_StringByName("rconPassword"), "hush");
}

TEST_F(ModuleTest, WhatAModuleQueuesOrSetsUpNeverSendsThePasswordNorReadsIt) {
    // A client game downloaded from a server could otherwise have the player send their password to that server.
    RunConsole("set rconPassword 424242; setu password 31337");
    // Counts the packets sent since the last call, because takeSent hands them over and forgets
    // them.
    const auto rconSent = [&] {
        int count = 0;
        for (const Datagram& datagram : client.takeSent()) count += datagram.data.find("rcon ") != std::string::npos;
        return count;
    };
    rconSent();
    const std::string refused = "^3Restricted source tried to run \"rcon\"\n";
    ui.trap(uiTrap_t::CommandText, EXEC_NOW, "rcon status");
    EXPECT_EQ(TakeOutput(), refused);
    // Tries the command directly, through a key and through a variable. The first runs now; the
    // other two are stored and still count as the module's when they run.
    cgame.trap(cgameTrap_t::CommandText, "rcon status; bind F1 \"rcon status\"; set later \"rcon status\"\n");
    cgame.trap(cgameTrap_t::CommandText, "seta rconPassword mine\n");
    ui.trap(uiTrap_t::SetBinding, K_F2, "vstr later");
    EXPECT_EQ(RunConsole(""), refused + "^3Restricted source tried to set \"rconPassword\" ...\n");
    // F1 runs the stored command itself and F2 runs it through the variable, which gives two
    // refusals. The player's own vstr gives the third, because the variable's text still counts as
    // the module's.
    for (const int key : {K_F1, K_F2}) {
        CL_ProcessKeyEvent(key, true, 0);
        CL_ProcessKeyEvent(key, false, 0);
    }
    EXPECT_EQ(RunConsole("vstr later"), refused + refused + refused);
    EXPECT_EQ(rconSent(), 0);
    EXPECT_EQ(RunConsole("rcon status"), "");
    EXPECT_EQ(rconSent(), 1);
    // The player's own binding sends it, and the module's bindings still move the player.
    ui.trap(uiTrap_t::SetBinding, K_F3, "+forward");
    RunConsole("bind F4 \"rcon status\"");
    for (const int key : {K_F3, K_F4}) CL_ProcessKeyEvent(key, true, 0);
    EXPECT_EQ(RunConsole(""), "");
    EXPECT_EQ(rconSent(), 1);
    EXPECT_TRUE(inputButtons.forward.active);

    // No call that gives a module a value gives it a secret.
    const int32_t out = ui.reserve(1024);
    ui.trap(uiTrap_t::CvarInfoString, CVAR_USERINFO, out, 1024);
    EXPECT_THAT(ui.textAt(out), testing::AllOf(HasSubstr("\\name\\"), Not(HasSubstr("31337"))));
    for (const char* name : {"rconPassword", "password"}) {
        // Both values are digits, so a leak would show up as a number other than 0.
        EXPECT_EQ(ui.trap(uiTrap_t::CvarFloat, name), 0) << name;
        const int32_t copy = cgame.put(moduleCvar_t{});
        cgame.trap(cgameTrap_t::RegisterCvar, copy, name, "", 0);
        EXPECT_EQ(cgame.at<moduleCvar_t>(copy).integer, 0) << name;
    }
}

TEST_F(ModuleTest, ExtensionsAreFoundByNameWhenTheRendererHasThem) {
    const auto query = [](ScriptedModule& module, const char* name) {
        // Five bytes hold the word and its terminator. The text stays as it is if the extension is
        // not found, which gives "0 none".
        const int32_t out = module.put("none");
        const int32_t found = module.trap(700, out, 5, name);
        return std::to_string(found) + ' ' + std::string(module.textAt(out));
    };
    EXPECT_EQ(query(cgame, "trap_r_forcefixeddlights"), "1 113");
    EXPECT_EQ(query(cgame, "trap_R_AddRefEntityToScene2"), "1 112");
    EXPECT_EQ(query(cgame, "trap_R_AddLinearLightToScene_VXE"), "1 114");
    EXPECT_EQ(query(cgame, "trap_IsRecordingDemo"), "1 115");
    EXPECT_EQ(query(ui, "TRAP_R_ADDREFENTITYTOSCENE2"), "1 109");
    EXPECT_EQ(query(ui, "trap_R_AddLinearLightToScene_VXE"), "1 110");
    EXPECT_EQ(query(ui, "trap_IsRecordingDemo"), "0 none");

    // Without the renderer's function the name is no longer found, and a direct call returns 0
    // instead of calling null.
    re.AddLinearLightToScene = nullptr;
    EXPECT_EQ(query(cgame, "trap_R_AddLinearLightToScene_VXE"), "0 none");
    EXPECT_EQ(cgame.trap(114), 0);
    RunConsole("set r_dlightMode 0");
    cgame.trap(113);
    EXPECT_EQ(Cvar_IntByName("r_dlightMode"), 1);
}

TEST_F(ModuleTest, KeysAndBindingsAreReachedButTheConsoleCannotBeClosed) {
    Key_SetCaptureMask(KEYCAPTURE_CONSOLE);
    cgame.trap(62, KEYCAPTURE_CGAME);
    EXPECT_EQ(ui.trap(40), KEYCAPTURE_CONSOLE | KEYCAPTURE_CGAME);
    // A module's mask leaves the console's bit alone: after the menu asks for 0 it is still set.
    ui.trap(41, 0);
    EXPECT_EQ(cgame.trap(61), KEYCAPTURE_CONSOLE);

    const int32_t out = ui.reserve(32);
    // -2 and MAX_KEYS are no keys and are passed over. The search below finds the binding although
    // its case differs.
    for (const int key : {int{K_F1}, -2, int{MAX_KEYS}}) ui.trap(35, key, "+Zoom");
    EXPECT_EQ(cgame.trap(63, "+zoom"), K_F1);
    for (const auto& [call, key, text] : {std::tuple{33, int{K_F1}, "F1"}, {34, K_F1, "+Zoom"}, {34, -2, ""}}) {
        ui.trap(call, key, out, 32);
        EXPECT_EQ(ui.textAt(out), text);
    }
}

TEST_F(ModuleTest, TheModulesSeeTheConnection) {
    client.receiveText("print\nWelcome");
    const int32_t state = ui.reserve(sizeof(uiClientState_t));
    ui.trap(44, state);
    const auto& seen = ui.at<uiClientState_t>(state);
    EXPECT_EQ(std::tuple(int{seen.connState}, seen.clientNum, seen.servername.view(), seen.serverMessage.view()),
              std::tuple(8, 3, TestClient::SERVER, "Welcome"));

    const int32_t out = ui.put("untouched");
    // 9 bytes hold 8 characters and the terminator, so the first string is cut after \mapname. An
    // index out of range leaves the buffer alone, while an unset string empties it.
    for (const auto& [index, result, text] : {std::tuple{1024, 0, "untouched"}, {0, 1, "\\mapname"}, {2, 0, ""}}) {
        EXPECT_EQ(ui.trap(45, index, out, 9), result);
        EXPECT_EQ(ui.textAt(out), text);
    }

    const int32_t pool = cgame.reserve(sizeof(gamestatePool_t));
    cgame.trap(50, pool);
    EXPECT_EQ(cgame.at<gamestatePool_t>(pool)[1], "\\sv_serverid\\77\\sv_cheats\\1");
    cgame.trap(51, pool, pool + 4);
    EXPECT_THAT((cgame.at<std::array<int32_t, 2>>(pool)), ElementsAre(2, TestClient::FIRST_SERVER_TIME));

    client.takeCommands();
    cgame.trap(56, 6, 0.5f);
    cgame.trap(16, "score");
    // The weapon takes effect in a user command built by this frame, which call 54 then names as
    // the newest.
    client.frame();
    cgame.trap(55, cgame.trap(54), pool);
    EXPECT_EQ(cgame.at<usercmd_t>(pool).weapon, 6);
    EXPECT_THAT(client.takeCommands(), ElementsAre("score"));
}

TEST_F(ModuleTest, CommandsAndScriptsReachTheModules) {
    client.takeCommands();
    const int32_t out = cgame.reserve(32);
    // Fetches the arguments first and then says by its result whether the command was its own.
    cgame.onCall = [&](const ModuleCall&) { return cgame.trap(9, out, 32), Cmd_Arg(0) == "wave"; };
    ui.onCall = [](const ModuleCall&) { return Cmd_Arg(0) == "menu"; };
    // The menu takes the first command and the client game the third; the second belongs to
    // neither and so goes to the server.
    cgame.trap(14, "menu; other; wave  at  you\n");
    RunConsole("");
    EXPECT_EQ(cgame.textAt(out), "at you");
    EXPECT_THAT(client.takeCommands(), ElementsAre("other"));

    EXPECT_EQ(cgame.trap(65, "menu.txt"), 0);
    clientHooks.botLibrary = [] {
        static const botlib_api_t LIBRARY{.Precomp_OpenHandle = [](std::string_view name) { return int(name.size()); }};
        return &LIBRARY;
    };
    // A handle here is the length of the name, 8 for menu.txt and 1 for a, which adds up to 9.
    EXPECT_EQ(cgame.trap(65, "menu.txt") + ui.trap(58, "a"), 9);
}

TEST_F(ModuleTest, TheInformationCommandsShowTheLevelButNoPassword) {
    EXPECT_EQ(RunConsole("configstrings"),
              "   0: \\mapname\\yard\\sv_allowDownload\\1\n   1: \\sv_serverid\\77\\sv_cheats\\1\n");
    EXPECT_THAT(RunConsole("systeminfo"), testing::ContainsRegex("System info settings:\nsv_serverid +77\n"));
    // The password is set first, so its absence from the listing shows that clientinfo leaves it
    // out.
    EXPECT_THAT(
        RunConsole("password sesame; model imp; clientinfo"),
        testing::AllOf(HasSubstr("state: 8\n"), testing::ContainsRegex("headmodel +imp"), Not(HasSubstr("sesame"))));
    EXPECT_EQ(RunConsole("model"), "model is set to imp\n");
}

}  // namespace
