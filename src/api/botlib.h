// The bot library's table of functions, to which the modules' system calls are forwarded.
//
// Arguments come in the order of the module's call. A span stands for a pointer with its size or maximum, and is empty
// when that is below 1; a pointer or an optional stands for an argument that the module may leave null. The caller
// vouches for memory only: the library checks every number and handle.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "api/botlib_ai.h"
#include "api/botlib_host.h"
#include "api/botlib_navigation.h"
#include "api/botlib_script.h"
#include "base/function.h"

constexpr int BOTLIB_API_VERSION = 2;

enum botlibError_t : int32_t {
    BOTERR_NONE,
    BOTERR_NOT_SETUP,
    BOTERR_BAD_ENTITY,
    BOTERR_NO_AAS,
    BOTERR_AAS_OPEN,
    BOTERR_AAS_IDENT,
    BOTERR_AAS_VERSION,  // Also a file made for another version of the map.
    BOTERR_AAS_LUMP,
    BOTERR_CHAT_LOAD,
    BOTERR_ITEM_WEIGHTS,
    BOTERR_ITEM_CONFIG,
    BOTERR_WEAPON_WEIGHTS,
    BOTERR_WEAPON_CONFIG,
};

/// A module never says how long its inventory is, so this runs to the end of the module's memory.
using BotInventory = std::span<const int32_t>;

/// The texts to put into a chat message; a module passes eight arguments.
using BotChatVariables = std::array<std::optional<std::string_view>, MAX_MATCH_VARIABLES>;

/// When a route forecast ends short of its goal; a module passes six arguments.
struct RouteForecastLimits {
    int maxAreas;  // 0 for no limit, as is the next.
    int maxTime;
    int stopEvents;
    int stopContents;
    int stopTravelFlags;
    int stopArea;
};

/// The movement to predict; a module passes twelve arguments.
struct MovementQuery {
    int entity;  // Traces pass through it.
    Vec3 origin;
    int presenceType;
    bool onGround;
    Vec3 velocity;
    Vec3 commandMove;
    int commandFrames;
    int maxFrames;
    float frameTime;  // Seconds.
    int stopEvents;
    int stopArea;
    bool visualize;
};

struct botlib_api_t {
    // Navigation. Travel times are in hundredths of a second.
    Hook<void(int entity, aas_entity_info_t& info)> AAS_EntityInfo;
    Hook<bool()> AAS_IsInitialized;
    /// A module passes the mins and the maxs to receive the result.
    Hook<Bounds(int presenceType)> AAS_PresenceTypeBoundingBox;
    Hook<float()> AAS_WorldTime;
    Hook<int(Vec3 point)> AAS_PointAreaNum;
    Hook<int(std::optional<Vec3> point)> AAS_ReachAreaOrdinal;
    /// `points` is empty or as long as `areas`.
    Hook<int(Vec3 start, Vec3 end, std::span<int32_t> areas, std::span<Vec3> points)> AAS_TraceAreas;
    Hook<int(const Bounds& box, std::span<int32_t> areas)> AAS_AreasInBox;
    /// The record's size, or 0.
    Hook<int(int area, aas_area_info_t* info)> AAS_AreaInfo;
    Hook<int(Vec3 point)> AAS_ContentsAtPoint;
    Hook<int(int entity)> AAS_BSPEntityNext;
    Hook<bool(int entity, std::string_view key, std::span<char> value)> AAS_BSPEntityValue;
    Hook<bool(int entity, std::string_view key, Vec3& value)> AAS_BSPEntityVector;
    Hook<bool(int entity, std::string_view key, float& value)> AAS_BSPEntityFloat;
    Hook<bool(int entity, std::string_view key, int32_t& value)> AAS_BSPEntityInt;
    Hook<int(int area)> AAS_AreaReachability;
    /// 0 when there is no route.
    Hook<int(int area, std::optional<Vec3> origin, int goalArea, int travelFlags)> AAS_AreaTravelTime;
    /// A negative `state` only asks. Returns whether the area was enabled.
    Hook<bool(int area, int state)> AAS_EnableRoutingArea;
    /// True at the goal or at a stop event.
    Hook<bool(aas_route_forecast_t& forecast, int area, Vec3 origin, int goalArea, int travelFlags,
              const RouteForecastLimits& limits)>
        AAS_ForecastRoute;
    Hook<int(Vec3 start, int startArea, Vec3 goal, int goalArea, int travelFlags, std::span<aas_altroute_goal_t> goals,
             int kinds)>
        AAS_AltRouteGoals;
    Hook<bool(Vec3 origin)> AAS_IsSwimming;
    Hook<bool(aas_move_prediction_t& prediction, const MovementQuery& query)> AAS_ForecastMovement;

    // A bot's input.
    Hook<void(int client, std::string_view text)> BotInputCommand;
    Hook<void(int client, std::string_view text)> BotInputSay;
    Hook<void(int client, std::string_view text)> BotInputSayTeam;
    Hook<void(int client, int32_t flags)> BotInputAddFlags;
    Hook<void(int client)> BotInputBit17;
    Hook<void(int client)> BotInputBit16;
    Hook<void(int client)> BotInputAttack;
    Hook<void(int client)> BotInputBit1;
    Hook<void(int client)> BotInputBit3;
    Hook<void(int client)> BotInputBit5;
    Hook<void(int client)> BotInputBit8;
    Hook<void(int client)> BotInputBit9;
    Hook<void(int client)> BotInputBit11;
    Hook<void(int client)> BotInputBit12;
    Hook<void(int client)> BotInputBit13;
    Hook<void(int client)> BotInputCrouch;
    Hook<void(int client, int weapon)> BotInputSetWeapon;
    Hook<void(int client)> BotInputJump;
    Hook<void(int client)> BotInputDelayedJump;
    Hook<void(int client, Vec3 direction, float speed)> BotInputSetMove;
    Hook<void(int client, Vec3 angles)> BotInputSetView;
    Hook<void(int client, float thinkTime)> BotInputEndFrame;
    Hook<void(int client, float thinkTime, bot_input_frame_t& input)> BotInputFetch;
    Hook<void(int client)> BotInputClear;

    // Characters, by handles from 1 to 128.
    Hook<int(std::string_view fileName, float skill)> BotCharacterLoad;
    Hook<void(int character)> BotCharacterRelease;
    Hook<float(int character, int index)> BotCharFloat;
    Hook<float(int character, int index, float min, float max)> BotCharFloatBounded;
    Hook<int(int character, int index)> BotCharInt;
    Hook<int(int character, int index, int min, int max)> BotCharIntBounded;
    Hook<void(int character, int index, std::span<char> buffer)> BotCharString;

    // Chat. Here and below, a state is a handle from 1 to 64.
    Hook<int()> BotNewChatState;
    Hook<void(int state)> BotDeleteChatState;
    Hook<void(int state, int type, std::string_view text)> BotAddConsoleMessage;
    Hook<void(int state, int message)> BotDropConsoleMessage;
    Hook<int(int state, bot_console_line_t& line)> BotPeekConsoleMessage;
    Hook<int(int state)> BotConsoleMessageCount;
    Hook<void(int state, std::string_view type, uint32_t messageContext, const BotChatVariables& variables)>
        BotComposeInitialChat;
    Hook<int(int state, std::string_view type)> BotInitialChatCount;
    Hook<bool(int state, std::string_view message, uint32_t messageContext, uint32_t variableContext,
              const BotChatVariables& variables)>
        BotComposeReplyChat;
    Hook<int(int state)> BotPendingChatLength;
    Hook<void(int state, int targetClient, int kind)> BotSendChat;
    Hook<void(int state, std::span<char> buffer)> BotTakeChatMessage;
    /// The index, or -1.
    Hook<int(std::optional<std::string_view> text, std::optional<std::string_view> part, bool caseSensitive)>
        BotFindSubstring;
    Hook<bool(std::string_view text, bot_chat_match_t& match, uint32_t context)> BotMatchTemplates;
    Hook<void(const bot_chat_match_t& match, int variable, std::span<char> buffer)> BotMatchVariable;
    /// Edits the terminated text in place.
    Hook<void(std::span<char> text)> BotCollapseWhiteSpace;
    /// The same, but the text may grow to fill the span, up to `MAX_CHAT_MESSAGE` bytes.
    Hook<void(std::span<char> text, uint32_t context)> BotSubstituteSynonyms;
    Hook<botlibError_t(int state, std::string_view fileName, std::string_view chatName)> BotReadChatFile;
    Hook<void(int state, int gender)> BotAssignChatGender;
    Hook<void(int state, std::string_view name, int client)> BotAssignChatName;

    // Goals.
    Hook<void(int state)> BotClearGoalState;
    Hook<void(int state)> BotClearAvoidGoals;
    Hook<void(int state, int goalNumber)> BotCancelAvoidGoal;
    Hook<void(int state, const bot_goal_info_t& goal)> BotStackGoal;
    Hook<void(int state)> BotUnstackGoal;
    Hook<void(int state)> BotClearGoalStack;
    Hook<void(int state)> BotLogAvoidGoals;
    Hook<void(int state)> BotLogGoalStack;
    Hook<void(int goalNumber, std::span<char> buffer)> BotItemGoalName;
    Hook<bool(int state, bot_goal_info_t& goal)> BotTopGoal;
    Hook<bool(int state, bot_goal_info_t& goal)> BotGoalBelowTop;
    Hook<bool(int state, Vec3 origin, BotInventory inventory, int travelFlags)> BotPickLongTermGoal;
    Hook<bool(int state, Vec3 origin, BotInventory inventory, int travelFlags, const bot_goal_info_t* longTermGoal,
              float maxTime)>
        BotPickNearbyGoal;
    Hook<bool(Vec3 origin, const bot_goal_info_t& goal)> BotGoalTouched;
    Hook<bool(int viewer, Vec3 eye, Vec3 viewAngles, const bot_goal_info_t& goal)> BotItemGoalMissingInView;
    /// The goal number of the next item of that name, or -1.
    Hook<int(int previousNumber, std::string_view itemName, bot_goal_info_t& goal)> BotFindLevelItemGoal;
    Hook<int(int index, bot_goal_info_t& goal)> BotNextCampSpot;
    Hook<bool(std::string_view name, bot_goal_info_t& goal)> BotFindMapLocation;
    Hook<float(int state, int goalNumber)> BotAvoidGoalTimeLeft;
    Hook<void(int state, int goalNumber, float seconds)> BotAvoidGoalFor;
    Hook<void()> BotSetupLevelItems;
    Hook<void()> BotRefreshLevelItems;
    Hook<botlibError_t(int state, std::string_view fileName)> BotReadItemWeights;
    Hook<void(int state)> BotDropItemWeights;
    Hook<void(int firstParent, int secondParent, int child)> BotCrossGoalWeights;
    Hook<void(int state, std::string_view fileName)> BotStoreGoalWeights;
    Hook<void(int state, float range)> BotMutateGoalWeights;
    Hook<int(int client)> BotNewGoalState;
    Hook<void(int state)> BotDeleteGoalState;

    // Movement.
    Hook<void(int state)> BotClearMoveState;
    Hook<void(bot_move_outcome_t& outcome, int state, const bot_goal_info_t* goal, int travelFlags)> BotTravelToGoal;
    Hook<bool(int state, Vec3 direction, float speed, int moveKind)> BotTravelInDirection;
    Hook<void(int state)> BotClearAvoidReach;
    Hook<void(int state)> BotClearLastAvoidReach;
    Hook<int(Vec3 origin, int client)> BotCurrentReachArea;
    Hook<bool(int state, const bot_goal_info_t* goal, int travelFlags, float lookAhead, Vec3& target)>
        BotMoveViewTarget;
    Hook<bool(Vec3 origin, int area, const bot_goal_info_t* goal, int travelFlags, Vec3& target)>
        BotVisiblePositionAhead;
    Hook<int()> BotNewMoveState;
    Hook<void(int state)> BotDeleteMoveState;
    Hook<void(int state, const bot_move_setup_t& setup)> BotSetupMoveState;
    Hook<void(int state, Vec3 origin, float radius, int kind)> BotMarkAvoidSpot;

    // Weapons.
    Hook<int(int state, BotInventory inventory)> BotBestFightWeapon;
    Hook<void(int state, int weapon, bot_weapon_info_t& info)> BotWeaponInfo;
    Hook<botlibError_t(int state, std::string_view fileName)> BotReadWeaponWeights;
    Hook<int()> BotNewWeaponState;
    Hook<void(int state)> BotDeleteWeaponState;
    Hook<void(int state)> BotClearWeaponState;

    /// A module passes the number of ranks before them.
    Hook<bool(std::span<const float> ranks, int32_t& firstParent, int32_t& secondParent, int32_t& child)>
        GeneticParentsAndChildSelection;

    // The library as a whole.
    Hook<botlibError_t()> BotLibInitialize;
    Hook<botlibError_t()> BotLibTeardown;
    Hook<botlibError_t(std::string_view name, std::string_view value)> BotLibSetVar;
    Hook<botlibError_t(std::string_view name, std::span<char> buffer)> BotLibGetVar;

    // The precompiler, by handles from 1 to 63. It needs no setup, so the client's modules use it too.
    Hook<bool(std::string_view definition)> Precomp_DefineGlobal;
    Hook<int(std::string_view fileName)> Precomp_OpenHandle;
    Hook<bool(int handle)> Precomp_CloseHandle;
    Hook<bool(int handle, precomp_token_t& token)> Precomp_HandleToken;
    /// A module passes no size: its buffer is taken to hold `MAX_ZXPATH` bytes.
    Hook<bool(int handle, std::span<char> fileName, int32_t& line)> Precomp_HandleFileLine;

    // Maps and frames.
    Hook<botlibError_t(float seconds)> BotStartFrame;
    Hook<botlibError_t(std::optional<std::string_view> mapName)> BotLoadMap;
    /// Without an update, the entity is unlinked.
    Hook<botlibError_t(int entity, const bot_entity_update_t* update)> BotUpdateEntity;
    /// A place for a developer's experiments. It ignores its arguments and returns 0.
    Hook<int(int debugBits, std::string_view text, Vec3 origin, Vec3 angles)> BotLibTestHook;
};
static_assert(sizeof(botlib_api_t) == 134 * sizeof(Hook<void()>));
