/*
 * Answers the game module's bot traps by calling the bot library. The dispatcher picks a library
 * function by the call's number, and for most calls the generic forwarder passes the arguments on.
 * Parameters that are not one plain argument get a ModuleArgument specialization, whose `take`
 * builds the value and moves `next` past all it used. Calls whose arguments depend on each other,
 * or whose result must be stored in pieces, have small functions of their own, which address the
 * arguments by fixed position from 1.
 */
#include "server/game/bot_syscalls.h"

#include <algorithm>

#include "api/game_calls.h"
#include "vm/common_calls.h"
#include "vm/forward.h"

/// Without a length, so it is taken to run as far as the module's memory does.
template <>
struct ModuleArgument<BotInventory> {
    // Uses up one argument, the array's address. The length is worked out first, because
    // `address(next)` must still see the argument that `array(next++)` then steps over.
    static BotInventory take(const SyscallArgs& args, int& next) {
        // Bounds the length at 1048576 entries, whatever the size of the module's memory.
        constexpr int64_t MAX_ENTRIES = 1 << 20;
        // Worked in 64 bits with the address unsigned, so that an address beyond the mask gives a
        // negative number instead of wrapping to a large one. An address of -4 counts as
        // 4294967292 and not as a place just before the memory.
        const int64_t bytesLeft = int64_t{args.vm().dataMask} - static_cast<uint32_t>(args.address(next));
        // With a mask of 65535 and an address of 65000, 535 bytes are left, which hold 133 whole
        // entries. For a native module the mask plays no part, and the fixed maximum is used.
        const int64_t entries = args.vm().isNative() ? MAX_ENTRIES : bytesLeft / int64_t{sizeof(int32_t)};
        // The lower bound turns a zero or negative count into 1, so the array asked for is never
        // empty.
        return args.array<int32_t>(next++, std::clamp<int64_t>(entries, 1, MAX_ENTRIES));
    }
};

template <>
struct ModuleArgument<BotChatVariables> {
    // Each variable uses up one argument, whether or not it has a text. `next` therefore moves on
    // by the full size of the array, and a parameter behind it is found at the same place in every
    // call.
    static BotChatVariables take(const SyscallArgs& args, int& next) {
        BotChatVariables variables;
        for (auto& variable : variables) variable = args.optionalText(next++);
        return variables;
    }
};

template <>
struct ModuleArgument<RouteForecastLimits> {
    // Initializers in braces run from left to right, so each `next++` reads the argument after the
    // one before. The members must therefore stay in the order in which the module passes them. If
    // `next` is 4 on entry, `maxAreas` is argument 4, `stopArea` is argument 9, and `next` ends at
    // 10.
    static RouteForecastLimits take(const SyscallArgs& args, int& next) {
        return {
            .maxAreas = args.integer(next++),
            .maxTime = args.integer(next++),
            .stopEvents = args.integer(next++),
            .stopContents = args.integer(next++),
            .stopTravelFlags = args.integer(next++),
            .stopArea = args.integer(next++),
        };
    }
};

template <>
struct ModuleArgument<MovementQuery> {
    // Gathers twelve arguments in the module's order, which the braces keep as in the limits
    // above. A vector takes one argument and not three, since it is read through `read<Vec3>`. If
    // `next` is 2 on entry, `entity` is argument 2, `origin` 3, `velocity` 6 and `visualize` 13,
    // and `next` ends at 14.
    static MovementQuery take(const SyscallArgs& args, int& next) {
        return {
            .entity = args.integer(next++),
            .origin = args.read<Vec3>(next++),
            .presenceType = args.integer(next++),
            .onGround = args.flag(next++),
            .velocity = args.read<Vec3>(next++),
            .commandMove = args.read<Vec3>(next++),
            .commandFrames = args.integer(next++),
            .maxFrames = args.integer(next++),
            .frameTime = args.real(next++),
            .stopEvents = args.integer(next++),
            .stopArea = args.integer(next++),
            .visualize = args.flag(next++),
        };
    }
};

namespace {

// The library returns both corners in one value, while the module names a separate place for each,
// in arguments 2 and 3. The result travels only through these two writes, so the call itself
// answers 0.
int64_t WritePresenceBox(const SyscallArgs& args, const botlib_api_t& library) {
    const Bounds box = library.AAS_PresenceTypeBoundingBox(args.integer(1));
    args.write(2, box.mins);
    args.write(3, box.maxs);
    return 0;
}

/// One count serves both arrays.
int64_t TraceAreas(const SyscallArgs& args, const botlib_api_t& library) {
    // The count comes last among the arguments but is needed first, to give the arrays in 3 and 4
    // their length. With a count of 16 the module must have room for 16 areas and, if it passes
    // argument 4, for 16 points.
    const int32_t count = args.integer(5);
    return library.AAS_TraceAreas(args.read<Vec3>(1), args.read<Vec3>(2), args.array<int32_t>(3, count),
                                  args.optionalArray<Vec3>(4, count));
}

// Hands the library the module's own text to change in place. No length goes with it, as
// collapsing white space cannot make a text longer. The call has no result, so it answers 0.
int64_t CollapseWhiteSpace(const SyscallArgs& args, const botlib_api_t& library) {
    library.BotCollapseWhiteSpace(args.editableText(1));
    return 0;
}

int64_t SubstituteSynonyms(const SyscallArgs& args, const botlib_api_t& library) {
    // Unlike the call above, this one states a length, since a synonym may be longer than the word
    // it replaces. The module's buffer must therefore hold MAX_CHAT_MESSAGE characters, however
    // short its present text is.
    library.BotSubstituteSynonyms(args.editableText(1, MAX_CHAT_MESSAGE), args.integer(2));
    return 0;
}

// Argument 1 is the length of the float array in argument 2, so the library gets one array in
// place of the two. With 8 in argument 1, eight floats are taken from argument 2. Arguments 3 to 5
// each name a single integer.
int64_t SelectParentsAndChild(const SyscallArgs& args, const botlib_api_t& library) {
    return library.GeneticParentsAndChildSelection(args.array<float>(2, args.integer(1)), args.record<int32_t>(3),
                                                   args.record<int32_t>(4), args.record<int32_t>(5));
}

// The text and both vectors may be absent. They are replaced by an empty text and by `Vec3{}`, so
// the library function needs no case for a missing argument.
int64_t CallTestHook(const SyscallArgs& args, const botlib_api_t& library) {
    return library.BotLibTestHook(args.integer(1), args.optionalText(2).value_or(""),
                                  args.readOptional<Vec3>(3).value_or(Vec3{}),
                                  args.readOptional<Vec3>(4).value_or(Vec3{}));
}

}  // namespace

// Runs the library function for the call's number and returns its result. An empty optional means
// that the number is no bot trap, which the caller must keep apart from 0, the ordinary answer of
// calls such as WritePresenceBox.
std::optional<int64_t> SV_DispatchBotTrap(const SyscallArgs& args, const botlib_api_t& library) {
    using enum gameTrap_t;
    // The enumerators carry the same names as the library's members, and `library.` tells the two
    // apart. A forwarded case must name the same function on both sides: a mismatch would still
    // compile and would run the wrong call.
    switch (static_cast<gameTrap_t>(args.number())) {
        // The forwarder is given just the arguments and the member, so the member's parameter
        // types decide how each argument is read. Changing a signature in the library's table thus
        // changes what the module has to pass.
        case AAS_EntityInfo: return ForwardSyscall(args, library.AAS_EntityInfo);
        case AAS_IsInitialized: return ForwardSyscall(args, library.AAS_IsInitialized);
        // Not forwarded, because one returned box has to be stored in two places.
        case AAS_PresenceTypeBoundingBox: return WritePresenceBox(args, library);
        case AAS_WorldTime: return ForwardSyscall(args, library.AAS_WorldTime);
        case AAS_PointAreaNum: return ForwardSyscall(args, library.AAS_PointAreaNum);
        case AAS_ReachAreaOrdinal: return ForwardSyscall(args, library.AAS_ReachAreaOrdinal);
        // Not forwarded, because one argument gives the length of two arrays.
        case AAS_TraceAreas: return TraceAreas(args, library);
        case AAS_AreasInBox: return ForwardSyscall(args, library.AAS_AreasInBox);
        case AAS_AreaInfo: return ForwardSyscall(args, library.AAS_AreaInfo);
        case AAS_ContentsAtPoint: return ForwardSyscall(args, library.AAS_ContentsAtPoint);
        case AAS_BSPEntityNext: return ForwardSyscall(args, library.AAS_BSPEntityNext);
        case AAS_BSPEntityValue: return ForwardSyscall(args, library.AAS_BSPEntityValue);
        case AAS_BSPEntityVector: return ForwardSyscall(args, library.AAS_BSPEntityVector);
        case AAS_BSPEntityFloat: return ForwardSyscall(args, library.AAS_BSPEntityFloat);
        case AAS_BSPEntityInt: return ForwardSyscall(args, library.AAS_BSPEntityInt);
        case AAS_AreaReachability: return ForwardSyscall(args, library.AAS_AreaReachability);
        case AAS_AreaTravelTime: return ForwardSyscall(args, library.AAS_AreaTravelTime);
        case AAS_EnableRoutingArea: return ForwardSyscall(args, library.AAS_EnableRoutingArea);
        case AAS_ForecastRoute: return ForwardSyscall(args, library.AAS_ForecastRoute);
        case AAS_AltRouteGoals: return ForwardSyscall(args, library.AAS_AltRouteGoals);
        case AAS_IsSwimming: return ForwardSyscall(args, library.AAS_IsSwimming);
        case AAS_ForecastMovement: return ForwardSyscall(args, library.AAS_ForecastMovement);

        case BotInputCommand: return ForwardSyscall(args, library.BotInputCommand);
        case BotInputSay: return ForwardSyscall(args, library.BotInputSay);
        case BotInputSayTeam: return ForwardSyscall(args, library.BotInputSayTeam);
        case BotInputAddFlags: return ForwardSyscall(args, library.BotInputAddFlags);
        case BotInputBit17: return ForwardSyscall(args, library.BotInputBit17);
        case BotInputBit16: return ForwardSyscall(args, library.BotInputBit16);
        case BotInputAttack: return ForwardSyscall(args, library.BotInputAttack);
        case BotInputBit1: return ForwardSyscall(args, library.BotInputBit1);
        case BotInputBit3: return ForwardSyscall(args, library.BotInputBit3);
        case BotInputBit5: return ForwardSyscall(args, library.BotInputBit5);
        case BotInputBit8: return ForwardSyscall(args, library.BotInputBit8);
        case BotInputBit9: return ForwardSyscall(args, library.BotInputBit9);
        case BotInputBit11: return ForwardSyscall(args, library.BotInputBit11);
        case BotInputBit12: return ForwardSyscall(args, library.BotInputBit12);
        case BotInputBit13: return ForwardSyscall(args, library.BotInputBit13);
        case BotInputCrouch: return ForwardSyscall(args, library.BotInputCrouch);
        case BotInputSetWeapon: return ForwardSyscall(args, library.BotInputSetWeapon);
        case BotInputJump: return ForwardSyscall(args, library.BotInputJump);
        case BotInputDelayedJump: return ForwardSyscall(args, library.BotInputDelayedJump);
        case BotInputSetMove: return ForwardSyscall(args, library.BotInputSetMove);
        case BotInputSetView: return ForwardSyscall(args, library.BotInputSetView);
        case BotInputEndFrame: return ForwardSyscall(args, library.BotInputEndFrame);
        case BotInputFetch: return ForwardSyscall(args, library.BotInputFetch);
        case BotInputClear: return ForwardSyscall(args, library.BotInputClear);

        case BotCharacterLoad: return ForwardSyscall(args, library.BotCharacterLoad);
        case BotCharacterRelease: return ForwardSyscall(args, library.BotCharacterRelease);
        case BotCharFloat: return ForwardSyscall(args, library.BotCharFloat);
        case BotCharFloatBounded: return ForwardSyscall(args, library.BotCharFloatBounded);
        case BotCharInt: return ForwardSyscall(args, library.BotCharInt);
        case BotCharIntBounded: return ForwardSyscall(args, library.BotCharIntBounded);
        case BotCharString: return ForwardSyscall(args, library.BotCharString);

        case BotNewChatState: return ForwardSyscall(args, library.BotNewChatState);
        case BotDeleteChatState: return ForwardSyscall(args, library.BotDeleteChatState);
        case BotAddConsoleMessage: return ForwardSyscall(args, library.BotAddConsoleMessage);
        case BotDropConsoleMessage: return ForwardSyscall(args, library.BotDropConsoleMessage);
        case BotPeekConsoleMessage: return ForwardSyscall(args, library.BotPeekConsoleMessage);
        case BotConsoleMessageCount: return ForwardSyscall(args, library.BotConsoleMessageCount);
        case BotComposeInitialChat: return ForwardSyscall(args, library.BotComposeInitialChat);
        case BotInitialChatCount: return ForwardSyscall(args, library.BotInitialChatCount);
        case BotComposeReplyChat: return ForwardSyscall(args, library.BotComposeReplyChat);
        case BotPendingChatLength: return ForwardSyscall(args, library.BotPendingChatLength);
        case BotSendChat: return ForwardSyscall(args, library.BotSendChat);
        case BotTakeChatMessage: return ForwardSyscall(args, library.BotTakeChatMessage);
        case BotFindSubstring: return ForwardSyscall(args, library.BotFindSubstring);
        case BotMatchTemplates: return ForwardSyscall(args, library.BotMatchTemplates);
        case BotMatchVariable: return ForwardSyscall(args, library.BotMatchVariable);
        case BotCollapseWhiteSpace: return CollapseWhiteSpace(args, library);
        case BotSubstituteSynonyms: return SubstituteSynonyms(args, library);
        case BotReadChatFile: return ForwardSyscall(args, library.BotReadChatFile);
        case BotAssignChatGender: return ForwardSyscall(args, library.BotAssignChatGender);
        case BotAssignChatName: return ForwardSyscall(args, library.BotAssignChatName);

        case BotClearGoalState: return ForwardSyscall(args, library.BotClearGoalState);
        case BotClearAvoidGoals: return ForwardSyscall(args, library.BotClearAvoidGoals);
        case BotCancelAvoidGoal: return ForwardSyscall(args, library.BotCancelAvoidGoal);
        case BotStackGoal: return ForwardSyscall(args, library.BotStackGoal);
        case BotUnstackGoal: return ForwardSyscall(args, library.BotUnstackGoal);
        case BotClearGoalStack: return ForwardSyscall(args, library.BotClearGoalStack);
        case BotLogAvoidGoals: return ForwardSyscall(args, library.BotLogAvoidGoals);
        case BotLogGoalStack: return ForwardSyscall(args, library.BotLogGoalStack);
        case BotItemGoalName: return ForwardSyscall(args, library.BotItemGoalName);
        case BotTopGoal: return ForwardSyscall(args, library.BotTopGoal);
        case BotGoalBelowTop: return ForwardSyscall(args, library.BotGoalBelowTop);
        case BotPickLongTermGoal: return ForwardSyscall(args, library.BotPickLongTermGoal);
        case BotPickNearbyGoal: return ForwardSyscall(args, library.BotPickNearbyGoal);
        case BotGoalTouched: return ForwardSyscall(args, library.BotGoalTouched);
        case BotItemGoalMissingInView: return ForwardSyscall(args, library.BotItemGoalMissingInView);
        case BotFindLevelItemGoal: return ForwardSyscall(args, library.BotFindLevelItemGoal);
        case BotNextCampSpot: return ForwardSyscall(args, library.BotNextCampSpot);
        case BotFindMapLocation: return ForwardSyscall(args, library.BotFindMapLocation);
        case BotAvoidGoalTimeLeft: return ForwardSyscall(args, library.BotAvoidGoalTimeLeft);
        case BotAvoidGoalFor: return ForwardSyscall(args, library.BotAvoidGoalFor);
        case BotSetupLevelItems: return ForwardSyscall(args, library.BotSetupLevelItems);
        case BotRefreshLevelItems: return ForwardSyscall(args, library.BotRefreshLevelItems);
        case BotReadItemWeights: return ForwardSyscall(args, library.BotReadItemWeights);
        case BotDropItemWeights: return ForwardSyscall(args, library.BotDropItemWeights);
        case BotCrossGoalWeights: return ForwardSyscall(args, library.BotCrossGoalWeights);
        case BotStoreGoalWeights: return ForwardSyscall(args, library.BotStoreGoalWeights);
        case BotMutateGoalWeights: return ForwardSyscall(args, library.BotMutateGoalWeights);
        case BotNewGoalState: return ForwardSyscall(args, library.BotNewGoalState);
        case BotDeleteGoalState: return ForwardSyscall(args, library.BotDeleteGoalState);

        case BotClearMoveState: return ForwardSyscall(args, library.BotClearMoveState);
        case BotTravelToGoal: return ForwardSyscall(args, library.BotTravelToGoal);
        case BotTravelInDirection: return ForwardSyscall(args, library.BotTravelInDirection);
        case BotClearAvoidReach: return ForwardSyscall(args, library.BotClearAvoidReach);
        case BotClearLastAvoidReach: return ForwardSyscall(args, library.BotClearLastAvoidReach);
        case BotCurrentReachArea: return ForwardSyscall(args, library.BotCurrentReachArea);
        case BotMoveViewTarget: return ForwardSyscall(args, library.BotMoveViewTarget);
        case BotVisiblePositionAhead: return ForwardSyscall(args, library.BotVisiblePositionAhead);
        case BotNewMoveState: return ForwardSyscall(args, library.BotNewMoveState);
        case BotDeleteMoveState: return ForwardSyscall(args, library.BotDeleteMoveState);
        case BotSetupMoveState: return ForwardSyscall(args, library.BotSetupMoveState);
        case BotMarkAvoidSpot: return ForwardSyscall(args, library.BotMarkAvoidSpot);

        case BotBestFightWeapon: return ForwardSyscall(args, library.BotBestFightWeapon);
        case BotWeaponInfo: return ForwardSyscall(args, library.BotWeaponInfo);
        case BotReadWeaponWeights: return ForwardSyscall(args, library.BotReadWeaponWeights);
        case BotNewWeaponState: return ForwardSyscall(args, library.BotNewWeaponState);
        case BotDeleteWeaponState: return ForwardSyscall(args, library.BotDeleteWeaponState);
        case BotClearWeaponState: return ForwardSyscall(args, library.BotClearWeaponState);

        // Not forwarded, because the array's length is an argument of its own, ahead of the array.
        case GeneticParentsAndChildSelection: return SelectParentsAndChild(args, library);

        case BotLibSetVar: return ForwardSyscall(args, library.BotLibSetVar);
        case BotLibGetVar: return ForwardSyscall(args, library.BotLibGetVar);

        case Precomp_DefineGlobal: return ForwardSyscall(args, library.Precomp_DefineGlobal);
        case Precomp_OpenHandle: return ForwardSyscall(args, library.Precomp_OpenHandle);
        case Precomp_CloseHandle: return ForwardSyscall(args, library.Precomp_CloseHandle);
        case Precomp_HandleToken: return ForwardSyscall(args, library.Precomp_HandleToken);
        // Goes to a shared helper, which gets the library as a whole instead of one member.
        case Precomp_HandleFileLine: return Syscall_ScriptFileLine(args, library);

        case BotStartFrame: return ForwardSyscall(args, library.BotStartFrame);
        case BotLoadMap: return ForwardSyscall(args, library.BotLoadMap);
        case BotUpdateEntity: return ForwardSyscall(args, library.BotUpdateEntity);
        // Not forwarded, because absent arguments need their substitutes first.
        case BotLibTestHook: return CallTestHook(args, library);
        default: return std::nullopt;
    }
}
