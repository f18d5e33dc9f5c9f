/*
 * Joins the library to its host by a trade of tables: the host's services go into `botHost`,
 * through which the library prints, allocates and sends commands, and the library's functions come
 * back as one constant table. The trade alone sets nothing up. The host must still call
 * `BotLibInitialize` through the table; until that has succeeded, `BotLoadMap`, `BotStartFrame`
 * and `BotUpdateEntity` return BOTERR_NOT_SETUP. `BotLibTeardown` ends the cycle, and the same
 * table serves for another.
 */
#include "botlib/connect.h"

#include "botlib/aas/areas.h"
#include "botlib/aas/bsp.h"
#include "botlib/aas/entities.h"
#include "botlib/aas/links.h"
#include "botlib/aas/map_entities.h"
#include "botlib/aas/physics/footing.h"
#include "botlib/aas/physics/prediction.h"
#include "botlib/aas/reach/area_tests.h"
#include "botlib/aas/route/alternatives.h"
#include "botlib/aas/route/forecast.h"
#include "botlib/aas/route/routing.h"
#include "botlib/aas/trace.h"
#include "botlib/aas/world.h"
#include "botlib/ai/character/cache.h"
#include "botlib/ai/character/values.h"
#include "botlib/ai/chat/chat_state.h"
#include "botlib/ai/chat/speech.h"
#include "botlib/ai/chat/synonyms.h"
#include "botlib/ai/chat/templates.h"
#include "botlib/ai/goals/avoidance.h"
#include "botlib/ai/goals/choice.h"
#include "botlib/ai/goals/item_tracking.h"
#include "botlib/ai/goals/map_spots.h"
#include "botlib/ai/goals/stack.h"
#include "botlib/ai/move/direction.h"
#include "botlib/ai/move/look_ahead.h"
#include "botlib/ai/move/standing.h"
#include "botlib/ai/move/state.h"
#include "botlib/ai/move/travel.h"
#include "botlib/ai/weapons/weapons.h"
#include "botlib/ai/weights/evolution.h"
#include "botlib/host.h"
#include "botlib/input.h"
#include "botlib/library.h"
#include "botlib/script/defines.h"
#include "botlib/script/handles.h"
#include "botlib/variables.h"

namespace {

// Fills a slot of the table that the library has no work for: it ignores its four arguments and
// answers 0. The parameter list is there for the slot's sake, so a change to the slot's signature
// has to be made here too. It touches no state, so a host can call it even before setup.
int BotLibTestHook(int, std::string_view, Vec3, Vec3) { return 0; }

// Designated initializers tie each function to its slot by name, and C++ wants them in the order
// in which `botlib_api_t` declares its members, so a new line goes where its member stands, not
// simply at the end. A member without a line takes its default value, so the compiler may not tell
// of a forgotten one. The table is a compile-time constant with static storage: no setup fills it,
// and a pointer to it stays good after `BotLibTeardown`. Module setups such as `BotInputSetup`
// aren't in it, because `BotLibInitialize` runs them in order.
constexpr botlib_api_t FUNCTIONS = {
    .AAS_EntityInfo = AAS_EntityInfo,
    .AAS_IsInitialized = AAS_IsInitialized,
    .AAS_PresenceTypeBoundingBox = AAS_PresenceTypeBoundingBox,
    .AAS_WorldTime = AAS_WorldTime,
    .AAS_PointAreaNum = AAS_PointAreaNum,
    .AAS_ReachAreaOrdinal = AAS_ReachAreaOrdinal,
    .AAS_TraceAreas = AAS_TraceAreas,
    .AAS_AreasInBox = AAS_AreasInBox,
    .AAS_AreaInfo = AAS_AreaInfo,
    .AAS_ContentsAtPoint = AAS_ContentsAtPoint,
    .AAS_BSPEntityNext = AAS_BSPEntityNext,
    .AAS_BSPEntityValue = AAS_BSPEntityValue,
    .AAS_BSPEntityVector = AAS_BSPEntityVector,
    .AAS_BSPEntityFloat = AAS_BSPEntityFloat,
    .AAS_BSPEntityInt = AAS_BSPEntityInt,
    .AAS_AreaReachability = AAS_AreaReachability,
    .AAS_AreaTravelTime = AAS_AreaTravelTime,
    .AAS_EnableRoutingArea = AAS_EnableRoutingArea,
    .AAS_ForecastRoute = AAS_ForecastRoute,
    .AAS_AltRouteGoals = AAS_AltRouteGoals,
    .AAS_IsSwimming = AAS_IsSwimming,
    .AAS_ForecastMovement = AAS_ForecastMovement,

    .BotInputCommand = BotInputCommand,
    .BotInputSay = BotInputSay,
    .BotInputSayTeam = BotInputSayTeam,
    .BotInputAddFlags = BotInputAddFlags,
    .BotInputBit17 = BotInputBit17,
    .BotInputBit16 = BotInputBit16,
    .BotInputAttack = BotInputAttack,
    .BotInputBit1 = BotInputBit1,
    .BotInputBit3 = BotInputBit3,
    .BotInputBit5 = BotInputBit5,
    .BotInputBit8 = BotInputBit8,
    .BotInputBit9 = BotInputBit9,
    .BotInputBit11 = BotInputBit11,
    .BotInputBit12 = BotInputBit12,
    .BotInputBit13 = BotInputBit13,
    .BotInputCrouch = BotInputCrouch,
    .BotInputSetWeapon = BotInputSetWeapon,
    .BotInputJump = BotInputJump,
    .BotInputDelayedJump = BotInputDelayedJump,
    .BotInputSetMove = BotInputSetMove,
    .BotInputSetView = BotInputSetView,
    .BotInputEndFrame = BotInputEndFrame,
    .BotInputFetch = BotInputFetch,
    .BotInputClear = BotInputClear,

    .BotCharacterLoad = BotCharacterLoad,
    .BotCharacterRelease = BotCharacterRelease,
    .BotCharFloat = BotCharFloat,
    .BotCharFloatBounded = BotCharFloatBounded,
    .BotCharInt = BotCharInt,
    .BotCharIntBounded = BotCharIntBounded,
    .BotCharString = BotCharString,

    .BotNewChatState = BotNewChatState,
    .BotDeleteChatState = BotDeleteChatState,
    .BotAddConsoleMessage = BotAddConsoleMessage,
    .BotDropConsoleMessage = BotDropConsoleMessage,
    .BotPeekConsoleMessage = BotPeekConsoleMessage,
    .BotConsoleMessageCount = BotConsoleMessageCount,
    .BotComposeInitialChat = BotComposeInitialChat,
    .BotInitialChatCount = BotInitialChatCount,
    .BotComposeReplyChat = BotComposeReplyChat,
    .BotPendingChatLength = BotPendingChatLength,
    .BotSendChat = BotSendChat,
    .BotTakeChatMessage = BotTakeChatMessage,
    .BotFindSubstring = BotFindSubstring,
    .BotMatchTemplates = BotMatchTemplates,
    .BotMatchVariable = BotMatchVariable,
    .BotCollapseWhiteSpace = BotCollapseWhiteSpace,
    .BotSubstituteSynonyms = BotSubstituteSynonyms,
    .BotReadChatFile = BotReadChatFile,
    .BotAssignChatGender = BotAssignChatGender,
    .BotAssignChatName = BotAssignChatName,

    .BotClearGoalState = BotClearGoalState,
    .BotClearAvoidGoals = BotClearAvoidGoals,
    .BotCancelAvoidGoal = BotCancelAvoidGoal,
    .BotStackGoal = BotStackGoal,
    .BotUnstackGoal = BotUnstackGoal,
    .BotClearGoalStack = BotClearGoalStack,
    .BotLogAvoidGoals = BotLogAvoidGoals,
    .BotLogGoalStack = BotLogGoalStack,
    .BotItemGoalName = BotItemGoalName,
    .BotTopGoal = BotTopGoal,
    .BotGoalBelowTop = BotGoalBelowTop,
    .BotPickLongTermGoal = BotPickLongTermGoal,
    .BotPickNearbyGoal = BotPickNearbyGoal,
    .BotGoalTouched = BotGoalTouched,
    .BotItemGoalMissingInView = BotItemGoalMissingInView,
    .BotFindLevelItemGoal = BotFindLevelItemGoal,
    .BotNextCampSpot = BotNextCampSpot,
    .BotFindMapLocation = BotFindMapLocation,
    .BotAvoidGoalTimeLeft = BotAvoidGoalTimeLeft,
    .BotAvoidGoalFor = BotAvoidGoalFor,
    .BotSetupLevelItems = BotSetupLevelItems,
    .BotRefreshLevelItems = BotRefreshLevelItems,
    .BotReadItemWeights = BotReadItemWeights,
    .BotDropItemWeights = BotDropItemWeights,
    .BotCrossGoalWeights = BotCrossGoalWeights,
    .BotStoreGoalWeights = BotStoreGoalWeights,
    .BotMutateGoalWeights = BotMutateGoalWeights,
    .BotNewGoalState = BotNewGoalState,
    .BotDeleteGoalState = BotDeleteGoalState,

    .BotClearMoveState = BotClearMoveState,
    .BotTravelToGoal = BotTravelToGoal,
    .BotTravelInDirection = BotTravelInDirection,
    .BotClearAvoidReach = BotClearAvoidReach,
    .BotClearLastAvoidReach = BotClearLastAvoidReach,
    .BotCurrentReachArea = BotCurrentReachArea,
    .BotMoveViewTarget = BotMoveViewTarget,
    .BotVisiblePositionAhead = BotVisiblePositionAhead,
    .BotNewMoveState = BotNewMoveState,
    .BotDeleteMoveState = BotDeleteMoveState,
    .BotSetupMoveState = BotSetupMoveState,
    .BotMarkAvoidSpot = BotMarkAvoidSpot,

    .BotBestFightWeapon = BotBestFightWeapon,
    .BotWeaponInfo = BotWeaponInfo,
    .BotReadWeaponWeights = BotReadWeaponWeights,
    .BotNewWeaponState = BotNewWeaponState,
    .BotDeleteWeaponState = BotDeleteWeaponState,
    .BotClearWeaponState = BotClearWeaponState,
    .GeneticParentsAndChildSelection = GeneticParentsAndChildSelection,

    .BotLibInitialize = BotLibInitialize,
    .BotLibTeardown = BotLibTeardown,
    .BotLibSetVar = BotLibSetVar,
    .BotLibGetVar = BotLibGetVar,

    .Precomp_DefineGlobal = Precomp_DefineGlobal,
    .Precomp_OpenHandle = Precomp_OpenHandle,
    .Precomp_CloseHandle = Precomp_CloseHandle,
    .Precomp_HandleToken = Precomp_HandleToken,
    .Precomp_HandleFileLine = Precomp_HandleFileLine,

    .BotStartFrame = BotStartFrame,
    .BotLoadMap = BotLoadMap,
    .BotUpdateEntity = BotUpdateEntity,
    .BotLibTestHook = BotLibTestHook,
};

}  // namespace

// Each successful call returns the same address, so connecting again gives no fresh library: the
// setup state and all that the modules hold stay as they were, and only the host's table is
// replaced. Zone blocks taken from the earlier host would then be freed through the new one's
// `zoneFree`, so a change of host belongs after `BotLibTeardown`.
const botlib_api_t* BotLibConnect(int version, const botlib_host_t& host) {
    // The copy comes before the version check because `BotPrint` goes through `botHost`: in the
    // other order, a first call with the wrong version would report its error through a table not
    // yet filled. A refused call therefore still leaves its host's table in place.
    botHost = host;
    // The versions must be equal, and a newer number is refused just like an older one. Both sides
    // find a function by its place in the struct, so a host built with another layout could call
    // the wrong one.
    if (version != BOTLIB_API_VERSION) {
        BotPrint(BOTPRINT_ERROR, "Mismatched BOTLIB_API_VERSION: expected %i, got %i\n", BOTLIB_API_VERSION, version);
        return nullptr;
    }
    return &FUNCTIONS;
}
