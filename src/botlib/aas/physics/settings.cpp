/*
 * Fills the shared `aasPhysics` record from the library's variables. A table pairs each variable's
 * name and default text with a pointer to the float member it sets, so one loop serves them all.
 * The values are copied, so a variable changed later has no effect until `AAS_LoadPhysicsSettings`
 * runs again.
 */
#include "botlib/aas/physics/settings.h"

#include <string_view>

#include "botlib/variables.h"

namespace {

using Settings = aas_phys_settings_t;

struct SettingDefinition {
    std::string_view variable;
    std::string_view defaultText;
    // Can point only to a float member, which is why the gravity direction has no row and is set
    // by hand.
    float Settings::*field;
};

// A float added to the settings needs a row here too, or the loader never writes it and it stays
// at its initial zero.
constexpr SettingDefinition SETTINGS[] = {
    {"phys_friction", "6", &Settings::friction},
    {"phys_stopspeed", "100", &Settings::stopSpeed},
    {"phys_gravity", "800", &Settings::gravity},
    {"phys_waterfriction", "1", &Settings::waterFriction},
    {"phys_watergravity", "400", &Settings::waterGravity},
    {"phys_maxvelocity", "320", &Settings::maxVelocity},
    {"phys_maxwalkvelocity", "320", &Settings::maxWalkVelocity},
    {"phys_maxcrouchvelocity", "100", &Settings::maxCrouchVelocity},
    {"phys_maxswimvelocity", "150", &Settings::maxSwimVelocity},
    {"phys_walkaccelerate", "10", &Settings::walkAccelerate},
    {"phys_airaccelerate", "1", &Settings::airAccelerate},
    {"phys_swimaccelerate", "4", &Settings::swimAccelerate},
    {"phys_maxstep", "19", &Settings::maxStep},
    {"phys_maxsteepness", "0.7", &Settings::maxSteepness},
    {"phys_maxwaterjump", "18", &Settings::maxWaterJump},
    {"phys_maxbarrier", "33", &Settings::maxBarrier},
    {"phys_jumpvel", "270", &Settings::jumpVelocity},
    {"phys_falldelta5", "40", &Settings::fallDelta5},
    {"phys_falldelta10", "60", &Settings::fallDelta10},
    {"rs_waterjump", "400", &Settings::waterJumpTime},
    {"rs_teleport", "50", &Settings::teleportTime},
    {"rs_barrierjump", "100", &Settings::barrierJumpTime},
    {"rs_startcrouch", "300", &Settings::startCrouchTime},
    {"rs_startgrapple", "500", &Settings::startGrappleTime},
    {"rs_startwalkoffledge", "70", &Settings::startWalkOffLedgeTime},
    {"rs_startjump", "300", &Settings::startJumpTime},
    {"rs_rocketjump", "500", &Settings::rocketJumpTime},
    {"rs_bfgjump", "500", &Settings::bfgJumpTime},
    {"rs_jumppad", "250", &Settings::jumpPadTime},
    {"rs_aircontrolledjumppad", "300", &Settings::airControlledJumpPadTime},
    {"rs_funcbob", "300", &Settings::funcBobTime},
    {"rs_startelevator", "50", &Settings::startElevatorTime},
    {"rs_falldamage5", "300", &Settings::fallDamage5Time},
    {"rs_falldamage10", "500", &Settings::fallDamage10Time},
    {"rs_maxfallheight", "0", &Settings::maxFallHeight},
    {"rs_maxjumpfallheight", "450", &Settings::maxJumpFallHeight},
};

}  // namespace

void AAS_LoadPhysicsSettings() {
    // Of length 1 and straight down; the strength is kept apart, in `gravity`.
    aasPhysics.gravityDirection = {0, 0, -1};
    for (const SettingDefinition& setting : SETTINGS) {
        // `setting.field` binds before `.*`, so no parentheses are needed. With `phys_maxstep`
        // missing, its row puts 19 into `maxStep`.
        aasPhysics.*setting.field = BotVar_EnsureNumber(setting.variable, setting.defaultText);
    }
}
