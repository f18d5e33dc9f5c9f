// Goals on the yard: its level items, the choice among them, the avoid list and the goal stack.
#include "botlib/aas/areas.h"
#include "botlib/aas/route/routing.h"
#include "botlib/ai/goals/level_items.h"
#include "botlib/fixtures/map_test.h"

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

namespace {

// linkItems() numbers its entities upwards from here, so a goal's entity tells whether it was
// linked by it.
constexpr int FIRST_ENTITY = 100;

// Loads the yard with a roam spot, a camp spot and a named place added, and gives one goal state
// its weights. The map's items have no entities at first, and nothing can be chosen until
// linkItems() has run. Expected choices come from a plain search over the same list.
class Goals : public BotMapTest {
protected:
    Goals() {
        // The model index ties an entity to its item info. The roam spot has none, as no entity
        // belongs to it.
        host.files["botfiles/items.c"] = R"(
            iteminfo "item_health" { name "Health" modelindex 1 respawntime 5 mins {-15, -15, -15} maxs {15, 15, 15} }
            iteminfo "item_ammo" { name "Ammo" modelindex 2 respawntime 0 mins {-15, -15, -15} maxs {15, 15, 15} }
            iteminfo "item_botroam" { name "Roam spot" mins {-8, -8, -8} maxs {8, 8, 8} }
        )";
        // Inventory entry 0 is the bot's health. Below 50 a health item weighs 300 and beats the
        // ammo's 90; from 50 on it weighs 20 and loses to it at equal distance.
        host.files["botfiles/iw.c"] = R"(
            weight "item_health" switch (0) { case 50: return 300; default: return 20; }
            weight "item_ammo" return 90;
        )";
        prepare("yard");
        // Added after prepare() and before reload(), which reads the entity text anew.
        host.entityText += R"({ "classname" "item_botroam" "origin" "-96 -300 40" "weight" "2" })";
        host.entityText += R"({ "classname" "info_camp" "origin" "288 -96 40" "message" "corner" })";
        host.entityText += R"({ "classname" "target_location" "origin" "0 0 40" "message" "Middle" })";
        output = reload();
        state = api.BotNewGoalState(CLIENT);
        EXPECT_EQ(api.BotReadItemWeights(state, "iw.c"), BOTERR_NONE);
    }

    /// Tells the library of an entity for every item of the map in two frames, so that they stand still, and refreshes.
    void linkItems() {
        for (int round = 0; round < 2; ++round) {
            api.BotStartFrame(api.AAS_WorldTime() + 0.1f);
            // Starts over in each round, so that an item has the same entity number in both.
            int entity = FIRST_ENTITY;
            for (const bot_level_item_t& item : botLevelItems) {
                if (item.isRoamSpot()) continue;
                // Origin and model are the item's own, which lets the refresh pair the two.
                const bot_entity_update_t update{
                    .type = BOT_ENTITY_ITEM, .origin = item.origin, .traits = {.modelIndex = item.info->modelIndex}};
                api.BotUpdateEntity(entity++, &update);
            }
        }
        api.BotRefreshLevelItems();
    }

    /// What the library must choose for a bot at `origin`: by weight over travel time, the first of equals. With a
    /// long-term goal, a better item must lie no further from it than the bot does.
    int bestByBruteForce(Vec3 origin, int health, const bot_goal_info_t* longTermGoal = nullptr) {
        // Start area, origin and travel flags must be those that the library is given, or the
        // travel times would not compare.
        const int from = AAS_BestReachableArea(origin, {}).area;
        const int timeToGoal =
            longTermGoal ? AAS_AreaTravelTime(from, origin, longTermGoal->area, TRAVELFLAGS_DEFAULT) : 0;
        const auto isOnTheWay = [&](const bot_level_item_t& item) {
            return !longTermGoal || AAS_AreaTravelTime(item.goal.area, item.goal.origin, longTermGoal->area,
                                                       TRAVELFLAGS_DEFAULT) <= timeToGoal;
        };
        int best = 0;
        double bestValue = 0;
        for (const bot_level_item_t& item : botLevelItems) {
            // A roam spot passes without an entity here but drops out below, because iw.c gives it
            // no weight.
            if (!item.goal.area || (!item.entity && !item.isRoamSpot())) continue;
            // Avoided items are skipped outright. The library takes them back for long trips,
            // which has a test of its own.
            if (api.BotAvoidGoalTimeLeft(state, item.number) > 0) continue;
            const std::string_view name = item.info->className;
            // Repeats the weights of iw.c by hand; the two have to be changed together.
            double weight = name == "item_ammo" ? 90 : health < 50 ? 300 : 20;
            if (name == "item_botroam") continue;  // It has no weight.
            const int time = AAS_AreaTravelTime(from, origin, item.goal.area, TRAVELFLAGS_DEFAULT);
            // No travel time means that the item cannot be reached, and a division by zero is
            // avoided too.
            if (time <= 0) continue;
            // A weight of 300 at time 200 is worth 150, while 90 at time 50 is worth 180 and wins.
            // The strict comparison keeps the first of equals.
            if (weight * 100 / time > bestValue && isOnTheWay(item)) {
                bestValue = weight * 100 / time;
                best = item.number;
            }
        }
        // 0 means that no item qualified.
        return best;
    }

    static constexpr int CLIENT = 2;
    std::string output;
    int state = 0;
};

TEST_F(Goals, TheMapsItemsAreFoundAndOnlyLinkedOnesAreChosen) {
    EXPECT_THAT(output, HasSubstr("found 10 level items\n"));
    const Vec3 start{-96, -416, 30};
    const std::array<int32_t, 2> hurt{10, 0};
    // None of the items has an entity yet, and the roam spot has no weight.
    EXPECT_FALSE(api.BotPickLongTermGoal(state, start, hurt, TRAVELFLAGS_DEFAULT));

    linkItems();
    for (const int health : {10, 100}) {
        SCOPED_TRACE(health);
        const std::array<int32_t, 2> inventory{health, 0};
        // Worked out before the pick, because picking puts the item on the avoid list and this
        // search would then skip it. The item of the first round stays avoided in the second, for
        // both.
        const int expected = bestByBruteForce(start, health);
        ASSERT_NE(expected, 0);
        ASSERT_TRUE(api.BotPickLongTermGoal(state, start, inventory, TRAVELFLAGS_DEFAULT));
        bot_goal_info_t goal;
        ASSERT_TRUE(api.BotTopGoal(state, goal));
        EXPECT_EQ(goal.number, expected);
        EXPECT_EQ(goal.flags, GOALFLAG_ITEM);
        EXPECT_GE(goal.entity, FIRST_ENTITY);
        std::array<char, 32> name;
        api.BotItemGoalName(goal.number, name);
        EXPECT_STREQ(name.data(), health == 10 ? "Health" : "Ammo");
        // Health respawns in 5 s, which is avoided for 10; ammo has no respawn time and is avoided for 30.
        EXPECT_NEAR(api.BotAvoidGoalTimeLeft(state, goal.number), health == 10 ? 10 : 30, 0.01f);
    }
}

TEST_F(Goals, AnAvoidedItemCountsAgainOnceTheTripOutlastsTheAvoidance) {
    linkItems();
    const Vec3 start{-96, -416, 30};
    const std::array<int32_t, 2> hurt{10, 0};
    const int nearest = bestByBruteForce(start, 10);
    const bot_level_item_t* item = BotLevelItemNumbered(nearest);
    ASSERT_NE(item, nullptr);
    // The same time that the library will find, since the limit tested below depends on it.
    const int time =
        AAS_AreaTravelTime(AAS_BestReachableArea(start, {}).area, start, item->goal.area, TRAVELFLAGS_DEFAULT);
    // An avoided item counts again if the time left is below 0.009 s per unit of travel time: for
    // a trip of 500 that is 4.5 s. The margins lie just below and just above it.
    for (const float margin : {-0.05f, 0.05f}) {
        SCOPED_TRACE(margin);
        // Removes the goal and the avoidance that the previous round's pick left.
        api.BotClearGoalState(state);
        api.BotAvoidGoalFor(state, nearest, static_cast<float>(time) * 0.009f + margin);
        ASSERT_TRUE(api.BotPickLongTermGoal(state, start, hurt, TRAVELFLAGS_DEFAULT));
        bot_goal_info_t goal;
        ASSERT_TRUE(api.BotTopGoal(state, goal));
        EXPECT_EQ(goal.number == nearest, margin < 0);
    }
}

TEST_F(Goals, ANearbyGoalIsWithinTheTimeGivenAndOnTheWayToTheLongTermOne) {
    linkItems();
    const Vec3 start{-96, -416, 30};
    const std::array<int32_t, 2> inventory{100, 0};
    // No item can be reached within a time of 1. The refusal must leave nothing behind that would
    // change the choices below.
    EXPECT_FALSE(api.BotPickNearbyGoal(state, start, inventory, TRAVELFLAGS_DEFAULT, nullptr, 1));
    const int expected = bestByBruteForce(start, 100);
    // 100000 is far more than any trip on this map needs, so the limit plays no part.
    ASSERT_TRUE(api.BotPickNearbyGoal(state, start, inventory, TRAVELFLAGS_DEFAULT, nullptr, 100000));
    bot_goal_info_t nearby;
    ASSERT_TRUE(api.BotTopGoal(state, nearby));
    EXPECT_EQ(nearby.number, expected);

    // Towards a long-term goal, a better item that lies further from it than the bot does is passed over.
    api.BotClearGoalState(state);
    // Which item serves depends on the map, so each is tried as the long-term goal until one makes
    // the search settle on a different item, and not on none.
    std::optional<bot_goal_info_t> far;
    int onTheWay = 0;
    for (const bot_level_item_t& item : botLevelItems) {
        const bot_goal_info_t goal = BotLevelItemGoal(item);
        onTheWay = bestByBruteForce(start, 100, &goal);
        if (onTheWay != expected && onTheWay != 0) {
            far = goal;
            break;
        }
    }
    // Without such a goal the rest would prove nothing, so the test stops here.
    ASSERT_TRUE(far) << "no long-term goal changes the choice";
    ASSERT_TRUE(api.BotPickNearbyGoal(state, start, inventory, TRAVELFLAGS_DEFAULT, &*far, 100000));
    bot_goal_info_t chosen;
    ASSERT_TRUE(api.BotTopGoal(state, chosen));
    EXPECT_EQ(chosen.number, onTheWay);
}

TEST_F(Goals, AnItemIsMissingWhenItsSpotIsInViewAndItsEntityWasNotSeenLately) {
    linkItems();
    bot_goal_info_t goal;
    // -1 starts the search at the head of the list.
    ASSERT_GE(api.BotFindLevelItemGoal(-1, "ammo", goal), 0);
    const Vec3 eye = goal.origin + Vec3{0, 0, 40};
    // The spot is in view, but its entity was reported just now.
    EXPECT_FALSE(api.BotItemGoalMissingInView(0, eye, {}, goal));
    // Time passes without an update, so the entity counts as gone.
    api.BotStartFrame(api.AAS_WorldTime() + 0.6f);
    EXPECT_TRUE(api.BotItemGoalMissingInView(0, eye, {}, goal));
    EXPECT_FALSE(api.BotItemGoalMissingInView(0, goal.origin + Vec3{0, 0, -1000}, {}, goal));  // Behind the floor.
    // A goal without the item flag is a mere place and cannot be missing its item.
    goal.flags = 0;
    EXPECT_FALSE(api.BotItemGoalMissingInView(0, eye, {}, goal));
}

TEST_F(Goals, ItemsAreLeftOutByTheGameTypeAndForBots) {
    const auto countAmmo = [&] {
        int found = 0;
        bot_goal_info_t goal;
        // Each number found is passed back to continue from there, until -1 ends the search.
        for (int number = -1; (number = api.BotFindLevelItemGoal(number, "ammo", goal)) >= 0;) ++found;
        return found;
    };
    const int ammo = countAmmo();
    host.entityText += R"({ "classname" "item_ammo" "origin" "0 0 40" "notfree" "1" })";
    host.entityText += R"({ "classname" "item_ammo" "origin" "0 0 40" "notbot" "1" })";
    host.entityText += R"({ "classname" "item_ammo" "origin" "0 0 40" "notteam" "1" })";
    host.entityText += R"({ "classname" "item_ammo" })";
    // The three with an origin all enter the list, 10 + 3 = 13, and the one without is refused.
    EXPECT_THAT(reload(),
                AllOf(HasSubstr("found 13 level items\n"), HasSubstr("Error: item item_ammo without origin\n")));
    // Being in the list is not enough: the search passes over two of the three.
    EXPECT_EQ(countAmmo(), ammo + 1);
}

TEST_F(Goals, AnInventoryShorterThanTheWeightsNeedChoosesNothing) {
    linkItems();
    host.takeOutput();
    const std::array<int32_t, 0> none{};
    // The health weight needs entry 0, which an empty inventory lacks. Nothing at all is chosen,
    // not even ammo, whose weight is constant.
    EXPECT_FALSE(api.BotPickLongTermGoal(state, {-96, -416, 30}, none, TRAVELFLAGS_DEFAULT));
    EXPECT_THAT(host.takeOutput(), HasSubstr("inventory index 0 in iw.c is out of range"));
}

TEST_F(Goals, LevelItemsAreFoundByNameAndPlacesByTheirs) {
    int found = 0;
    bot_goal_info_t goal;
    // The search goes by the name in the item info and ignores case.
    for (int number = -1; (number = api.BotFindLevelItemGoal(number, "HEALTH", goal)) >= 0;) ++found;
    EXPECT_EQ(found, 4);
    EXPECT_EQ(api.BotFindLevelItemGoal(-1, "nothing", goal), -1);

    ASSERT_TRUE(api.BotFindMapLocation("middle", goal));
    EXPECT_EQ(goal.origin, (Vec3{0, 0, 40}));
    EXPECT_EQ(goal.box.maxs, (Vec3{8, 8, 8}));
    // A negative number starts at the first camp spot; the result is the number to pass in next,
    // and 0 once there are no more.
    EXPECT_EQ(api.BotNextCampSpot(-5, goal), 1);
    EXPECT_EQ(goal.origin, (Vec3{288, -96, 40}));
    EXPECT_EQ(api.BotNextCampSpot(1, goal), 0);
}

TEST_F(Goals, TheStackHoldsSevenGoalsAndTheAvoidListEndsAvoidances) {
    for (int goal = 1; goal <= 7; ++goal) api.BotStackGoal(state, {.number = goal});
    host.takeOutput();
    api.BotStackGoal(state, {.number = 8});
    EXPECT_EQ(host.takeOutput(), "Error: goal heap overflow\n");
    bot_goal_info_t goal;
    ASSERT_TRUE(api.BotTopGoal(state, goal));
    // The goal that did not fit is dropped, and the seven on the stack stay as they were.
    EXPECT_EQ(goal.number, 7);
    ASSERT_TRUE(api.BotGoalBelowTop(state, goal));
    EXPECT_EQ(goal.number, 6);
    api.BotClearGoalStack(state);
    EXPECT_FALSE(api.BotTopGoal(state, goal));
    api.BotStackGoal(state, {.number = 9});
    api.BotAvoidGoalFor(state, 9, 5);
    // Clears both the stack and the avoid list, whereas BotClearGoalStack above is about the goals
    // alone.
    api.BotClearGoalState(state);
    EXPECT_FALSE(api.BotTopGoal(state, goal));
    EXPECT_EQ(api.BotAvoidGoalTimeLeft(state, 9), 0);

    // A negative time asks the library to derive it from the item's respawn time.
    api.BotAvoidGoalFor(state, 3, -1);  // A health item: 5 s of respawn count as 10.
    api.BotAvoidGoalFor(state, 4, 2.5f);
    EXPECT_NEAR(api.BotAvoidGoalTimeLeft(state, 3), 10, 0.01f);
    EXPECT_NEAR(api.BotAvoidGoalTimeLeft(state, 4), 2.5f, 0.01f);
    api.BotCancelAvoidGoal(state, 3);
    EXPECT_EQ(api.BotAvoidGoalTimeLeft(state, 3), 0);
    // 3 s have passed and only 2.5 were set, so the avoidance has run out without being cancelled.
    api.BotStartFrame(api.AAS_WorldTime() + 3);
    EXPECT_EQ(api.BotAvoidGoalTimeLeft(state, 4), 0);

    // The fixture holds state 1. State 9 below is in range but was not made, hence the different
    // message.
    EXPECT_EQ(api.BotNewGoalState(0), 2);
    api.BotDeleteGoalState(65);
    api.BotClearGoalState(9);
    EXPECT_EQ(host.takeOutput(), "Fatal: goal state handle 65 out of range\nFatal: invalid goal state 9\n");
    EXPECT_EQ(api.BotReadItemWeights(2, "absent.c"), BOTERR_ITEM_WEIGHTS);
    EXPECT_THAT(host.takeOutput(), HasSubstr("Fatal: couldn't load weights\n"));
}

TEST_F(Goals, WeightsReadAgainReplaceTheOldAndAStateWithoutWeightsIsLeftAlone) {
    // Has no entry for health items, so a choice of health would show that the old weights are
    // still in use.
    host.files["botfiles/iw2.c"] = R"(weight "item_ammo" return 90;)";
    ASSERT_EQ(api.BotReadItemWeights(state, "iw2.c"), BOTERR_NONE);
    linkItems();
    const std::array<int32_t, 2> hurt{10, 0};
    ASSERT_TRUE(api.BotPickLongTermGoal(state, {-96, -416, 30}, hurt, TRAVELFLAGS_DEFAULT));
    std::array<char, 32> name;
    bot_goal_info_t goal;
    ASSERT_TRUE(api.BotTopGoal(state, goal));
    api.BotItemGoalName(goal.number, name);
    EXPECT_STREQ(name.data(), "Ammo");  // Health has no weight now, however hurt the bot is.

    const int bare = api.BotNewGoalState(CLIENT);
    // The state without weights stands last here and first in the next call. Either way the calls
    // must neither fail nor give it weights.
    api.BotCrossGoalWeights(state, state, bare);
    api.BotCrossGoalWeights(bare, state, state);
    api.BotMutateGoalWeights(bare, 1);
    EXPECT_FALSE(api.BotPickLongTermGoal(bare, {-96, -416, 30}, hurt, TRAVELFLAGS_DEFAULT));
    api.BotDropItemWeights(state);
    // Dropping weights a second time has to be harmless.
    api.BotDropItemWeights(state);
    EXPECT_FALSE(api.BotPickLongTermGoal(state, {-96, -416, 30}, hurt, TRAVELFLAGS_DEFAULT));
    EXPECT_EQ(api.BotReadItemWeights(state, "iw.c"), BOTERR_NONE);
    EXPECT_TRUE(api.BotPickLongTermGoal(state, {-96, -416, 30}, hurt, TRAVELFLAGS_DEFAULT));
}

TEST_F(Goals, AMapWithMoreItemsThanThePoolKeepsThoseFound) {
    // Takes effect with the reload, which makes the pool anew.
    api.BotLibSetVar("max_levelitems", "4");
    output = reload();
    const std::string_view full = "Fatal: out of level items\n";
    const std::size_t end = output.find(full);
    ASSERT_NE(end, std::string::npos) << output;
    // Looks behind the message only, as the message itself contains these words.
    EXPECT_THAT(output.substr(end + full.size()), Not(HasSubstr("level items")));  // The setup stops there.
    EXPECT_EQ(botLevelItems.size(), 4);
}

TEST_F(Goals, ADroppedItemIsKeptForThirtySecondsUnderANumberOfItsOwn) {
    linkItems();
    const int before = botLevelItems.size();
    constexpr int DROPPED = 300;
    const bot_entity_update_t update{.type = BOT_ENTITY_ITEM, .origin = {-96, -300, 24}, .traits = {.modelIndex = 2}};
    // Two frames with the same origin show that the entity has come to rest.
    for (int round = 0; round < 2; ++round) {
        api.BotStartFrame(api.AAS_WorldTime() + 0.1f);
        api.BotUpdateEntity(DROPPED, &update);
    }
    api.BotRefreshLevelItems();
    const float seen = api.AAS_WorldTime();
    ASSERT_EQ(botLevelItems.size(), before + 1);
    // New items go to the front of the list. The reference is not used after the next refresh,
    // which may replace the item.
    const bot_level_item_t& dropped = botLevelItems[0];
    // 300 + 10 = 310, where 10 is as many as the map has items of its own.
    EXPECT_EQ(dropped.number, DROPPED + 10);
    EXPECT_EQ(dropped.entity, DROPPED);
    bot_goal_info_t goal;
    // The dropped ammo is at the front, so a search from the start meets it before the map's.
    EXPECT_EQ(api.BotFindLevelItemGoal(-1, "ammo", goal), DROPPED + 10);
    EXPECT_EQ(goal.flags, GOALFLAG_ITEM | GOALFLAG_DROPPED);

    // A refresh while the entity is still there finds it linked, and then, once forgotten, anew.
    api.BotStartFrame(seen + 29.9f);
    api.BotUpdateEntity(DROPPED, &update);
    // The second update repeats the origin, so the entity counts as standing still.
    api.BotUpdateEntity(DROPPED, &update);
    api.BotRefreshLevelItems();
    // The item is still linked to the entity, so no second one is made for it.
    EXPECT_EQ(botLevelItems.size(), before + 1);
    api.BotStartFrame(seen + 30.1f);
    api.BotUpdateEntity(DROPPED, &update);
    api.BotRefreshLevelItems();
    // The old item ran out at 30 s, and the same refresh made a new one for the entity, so the
    // number of items does not change.
    ASSERT_EQ(botLevelItems.size(), before + 1);
    // The new item's 30 s start at 30.1, which gives 60.1.
    EXPECT_NEAR(botLevelItems[0].timeout, seen + 60.1f, 0.01f);
}

TEST_F(Goals, ALinkedItemFollowsItsEntityAndIsDroppedWhenTheEntityCarriesAnotherItem) {
    linkItems();
    // Gives null when no item is linked to the entity.
    const auto linkedTo = [](int entity) {
        return botLevelItems.find([entity](const bot_level_item_t& item) { return item.entity == entity; });
    };
    const auto settle = [&](int entity, Vec3 origin, int modelIndex) {
        const bot_entity_update_t update{
            .type = BOT_ENTITY_ITEM, .origin = origin, .traits = {.modelIndex = modelIndex}};
        api.BotStartFrame(api.AAS_WorldTime() + 0.1f);
        api.BotUpdateEntity(entity, &update);
        // Sent twice so that the entity is at rest at the new origin when the refresh looks at it.
        api.BotUpdateEntity(entity, &update);
        api.BotRefreshLevelItems();
    };
    const int size = botLevelItems.size();
    const bot_level_item_t* moving = linkedTo(FIRST_ENTITY);
    ASSERT_NE(moving, nullptr);
    const int number = moving->number;
    // Number and new origin are copied first, because the refresh may change or remove what the
    // pointer refers to.
    const Vec3 moved = moving->origin + Vec3{40, 0, 0};
    settle(FIRST_ENTITY, moved, moving->info->modelIndex);
    // The number is unchanged, so the item was moved and not replaced by a new one.
    ASSERT_EQ(linkedTo(FIRST_ENTITY)->number, number);
    EXPECT_EQ(linkedTo(FIRST_ENTITY)->origin, moved);

    // The map's items with an entity have model 1 or 2, so this is the other kind.
    const int otherModel = linkedTo(FIRST_ENTITY)->info->modelIndex == 1 ? 2 : 1;
    settle(FIRST_ENTITY, moved, otherModel);
    EXPECT_EQ(BotLevelItemNumbered(number), nullptr);
    // The map's item went and a dropped one took its place, so the size stays.
    ASSERT_EQ(botLevelItems.size(), size);
    // 100 + 10 = 110, formed from the entity like that of other dropped items.
    EXPECT_EQ(botLevelItems[0].number, FIRST_ENTITY + 10);
    EXPECT_EQ(botLevelItems[0].info->modelIndex, otherModel);
    EXPECT_TRUE(botLevelItems[0].isDropped());
}

TEST_F(Goals, TouchingIsTheGoalBoxGrownByThePlayers) {
    const Bounds player = AAS_PresenceTypeBoundingBox(PRESENCETYPE_NORMAL);
    const bot_goal_info_t goal{.origin = {100, 0, 0}, .box = {{-15, -15, -15}, {15, 15, 15}}};
    // The two boxes just touch: with a player mins.x of -15 this is x = 130. The edge counts as
    // touching, and half a unit more does not.
    EXPECT_TRUE(api.BotGoalTouched({100 + 15 - player.mins.x, 0, 0}, goal));
    EXPECT_FALSE(api.BotGoalTouched({100 + 15 - player.mins.x + 0.5f, 0, 0}, goal));
    // From below it is the top of the player, maxs.z, that meets the bottom of the goal's box at
    // -15.
    EXPECT_TRUE(api.BotGoalTouched({100, 0, -15 - player.maxs.z}, goal));
    EXPECT_FALSE(api.BotGoalTouched({100, 0, -15.5f - player.maxs.z}, goal));
}

// Two item infos and no map. The setup is left to the test, since the limit has to be set before
// it.
class ItemConfig : public BotTest {
protected:
    ItemConfig() {
        host.files["botfiles/items.c"] = R"(
            iteminfo "item_health" { name "Health" modelindex 1 }
            iteminfo "item_ammo" { name "Ammo" modelindex 2 }
        )";
    }
};

TEST_F(ItemConfig, PassingTheLimitOfItemInfosFailsTheSetup) {
    // Two infos fit a limit of 2 exactly and exceed 1. The last limit is too large to allocate,
    // which must end in the same error code.
    const struct {
        const char* limit;
        botlibError_t error;
        const char* message;
    } cases[] = {
        {"2", BOTERR_NONE, "loaded items.c\n"},
        {"1", BOTERR_ITEM_CONFIG, "more than 1 item info defined"},
        {"-4", BOTERR_ITEM_CONFIG, "more than 0 item info defined"},  // A sign makes a variable 0.
        {"99999999999", BOTERR_ITEM_CONFIG, "not enough memory for max_iteminfo"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.limit);
        api.BotLibSetVar("max_iteminfo", test.limit);
        EXPECT_EQ(api.BotLibInitialize(), test.error);
        const std::string output = host.takeOutput();
        EXPECT_THAT(output, HasSubstr(test.message));
        // The closing message has to appear when the setup fails and must be absent when it
        // succeeds.
        const bool failed = output.find("Fatal: couldn't load item config\n") != std::string::npos;
        EXPECT_EQ(failed, test.error != BOTERR_NONE);
        // Runs after failed setups as well, so that the next limit starts afresh.
        api.BotLibTeardown();
        host.takeOutput();
    }
}

}  // namespace
