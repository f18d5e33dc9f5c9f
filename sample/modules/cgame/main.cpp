// The sample game on the client: it shows and sounds what the server's snapshots say.

#include "canvas/canvas.h"
#include "cgame/hud.h"
#include "cgame/prediction.h"
#include "cgame/scene.h"
#include "cgame/sounds.h"
#include "cgame/world.h"

constinit const CommonCalls COMMON_CALLS = CommonCallsOf<cgameTrap_t>();
constinit const CanvasCalls CANVAS_CALLS = CanvasCallsOf<cgameTrap_t>();

namespace {

/// As last drawn.
constinit playerState_t player{};
/// What the player asks to hold. The server keeps to the one held while this one is not.
constinit int32_t chosenWeapon = WEAPON_BEAM;

// The order counts: BeginWorld fills the configstrings from which the map's name is then read, and
// the scene loads the same file that was given to the collision code.
void Init(int32_t messageNumber, int32_t commandNumber) {
    BeginWorld(messageNumber, commandNumber);
    const Text mapPath = Join("maps/", InfoValue(world.configstrings[CONFIGSTRING_SERVERINFO], "mapname"), ".bsp");
    Syscall(cgameTrap_t::LoadCollisionMap, mapPath.c_str());
    InitCanvas();
    LoadScene(mapPath.c_str());
    LoadHud();
    LoadSounds();
    chosenWeapon = WEAPON_BEAM;
    // RunConsoleCommand handles the first four itself. For "say", "tell" and "kill" it returns
    // false, which sends them on to the server.
    for (const char* name : {"+scores", "-scores", "whereami", "weapon", "say", "tell", "kill"})
        Syscall(cgameTrap_t::AddCommand, name);
}

void DrawFrame(int32_t time, bool isDemo) {
    // This comes before the return below, so the chosen weapon is set even in frames that draw
    // nothing.
    Syscall(cgameTrap_t::SetUserCmdValues, chosenWeapon, 1.0f);
    AdvanceWorld(time);
    if (!world.hasCurrent) return;
    // Both ways start from a snapshot's player, hence the return above while there is none.
    player = isDemo ? InterpolatePlayer() : PredictPlayer();
    DrawScene(player);
    DrawHud(player);
}

void PrintPlace() {
    // A cast alone would cut towards zero; with the rounding, 10.7 gives 11 and not 10.
    const auto whole = [](float value) { return static_cast<int32_t>(std::rint(value)); };
    Print("at ", whole(player.origin.x), " ", whole(player.origin.y), " ", whole(player.origin.z), ", facing ",
          whole(player.viewangles[YAW]), "\n");
}

/// What it does not know goes on to the server.
bool RunConsoleCommand() {
    const Text word = Arg(0);
    if (word == "+scores" || word == "-scores") {
        ShowScores(word[0] == '+');
    } else if (word == "whereami") {
        PrintPlace();
    } else if (word == "weapon") {
        const auto number = static_cast<int32_t>(ReadNumber(Arg(1)));
        // A number that is no weapon here and a wrong count of arguments both leave the earlier
        // choice in place.
        if (ArgCount() == 2 && (number == WEAPON_BEAM || number == WEAPON_ROCKET_LAUNCHER)) {
            chosenWeapon = number;
        } else {
            Print("Usage: weapon <1 for the beam, 2 for rockets>\n");
        }
    } else {
        return false;
    }
    return true;
}

}  // namespace

intptr_t ModuleMain(int32_t call, int32_t first, int32_t second, int32_t third) {
    switch (call) {
        case CGAMEVM_INIT: Init(first, second); return 0;
        case CGAMEVM_DRAW_FRAME: DrawFrame(first, third != 0); return 0;
        case CGAMEVM_CONSOLE_COMMAND: return RunConsoleCommand();
        case CGAMEVM_CROSSHAIR_CLIENT:
        // Zero is a valid client number, so -1 is what says "nobody".
        case CGAMEVM_LAST_ATTACKER: return -1;
        default: return 0;
    }
}
