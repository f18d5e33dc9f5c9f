// Bots thinking on the yard, as the sample's game module drives them: every 100 ms each one hears the library's news
// of the players, places itself, chooses goals and weapons, finds its way and sometimes answers a player.
// "core_share" is the part of one core that the library takes at that think rate.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "botlib/aas/areas.h"
#include "botlib/aas/records.h"
#include "botlib/aas/world.h"
#include "botlib/ai/goals/level_items.h"
#include "botlib/fixtures/bot_map.h"
#include "support/core_fixture.h"

namespace {

// Advances the library's clock, sets the time that a bot's movement and input cover, and divides
// the measured time in core_share, so a change alters both the work and its reading.
constexpr float THINK_SECONDS = 0.1f;
// Bots report under their client numbers, counted from 0, so with up to 64 bots no item shares an
// entity number with one.
constexpr int FIRST_ITEM_ENTITY = 64;
constexpr int GOAL_STEPS = 30;   // A bot chooses a new goal this often, or when it has none.
constexpr int REPLY_STEPS = 50;  // And answers a player this often.

struct BotFiles {
    const char* path;
    const char* text;
};

// The switches use only 0 and 1, so the inventory that think() passes needs two entries.
constexpr BotFiles FILES[] = {
    {"botfiles/items.c", R"(
        iteminfo "item_health" { name "Health" modelindex 1 respawntime 15 mins {-15, -15, -15} maxs {15, 15, 15} }
        iteminfo "item_ammo" { name "Ammo" modelindex 2 respawntime 15 mins {-15, -15, -15} maxs {15, 15, 15} })"},
    {"botfiles/weapons.c", R"(weaponinfo { number 1 name "Beam" projectile "beam" ammoindex 1 }
        projectileinfo { name "beam" damage 35 })"},
    {"botfiles/item_weights.c", R"(
        weight "item_health" switch (0) { case 30: return balance(200, 150, 250); case 80: return 60;
                                          default: return 10; }
        weight "item_ammo" switch (1) { case 5: return balance(150, 100, 200); default: return 20; })"},
    {"botfiles/weapon_weights.c", R"(weight "Beam" switch (1) { case 1: return 0; default: return 100; })"},
    {"botfiles/syn.c", R"(1 { [("hello", 3), ("hi", 2), ("hey", 1)] [("you", 1), ("u", 0)] })"},
    {"botfiles/rnd.c", R"(PRAISE = { "nice"; "well done"; "good one"; })"},
    {"botfiles/match.c", R"(1 { 0, ": where are you", 1 = (1, 0); 0, ": ", 1 = (2, 0); })"},
    {"botfiles/rchat.c", R"(["hello", "hi"] = 2 { "hello, ", 0; PRAISE, ", ", 0; } [name] = 1 { "yes?"; })"},
};

// A client number and the handles that the library gave out for it. addBot() fills them by
// position, so the order of the fields matters.
struct Bot {
    int client;
    int move;
    int goals;
    int weapons;
    int chat;
};

class Yard {
public:
    // The files are in place before the library is asked to read them, and the map is loaded
    // before collectSpots() reads its areas. At least one grounded area is required, since
    // placeOf() takes a remainder by the number of spots.
    explicit Yard(int botCount) {
        StartCore();
        for (const auto& [path, text] : FILES) host_.files[path] = text;
        host_.api().BotLibSetVar("maxclients", "64");
        host_.api().BotLibInitialize();
        map_.emplace(host_, "yard");
        map_->load();
        collectSpots();
        for (int client = 0; client < botCount; ++client) addBot(client);
        for (int round = 0; round < 2; ++round) updateEntities();  // Items at rest link to their level items.
        api().BotRefreshLevelItems();
    }

    /// The share of bots' think steps that had a goal and a way to it.
    double travelShare() const { return static_cast<double>(travels_) / std::max(thoughts_, 1); }

    /// One think step of every bot.
    void think() {
        // Places are reported before any bot thinks, and step_ rises only after the last one, so
        // placeOf() gives the same spot in both phases.
        updateEntities();
        api().BotRefreshLevelItems();
        for (Bot& bot : bots_) think(bot);
        ++step_;
    }

private:
    const botlib_api_t& api() const { return host_.api(); }

    /// Where players can stand: above the floor of every grounded area.
    void collectSpots() {
        for (int area = 1; area < static_cast<int>(aasworld.areas.size()); ++area) {
            if (!(aasworld.settings[area].flags & AREAFLAG_GROUNDED)) continue;
            const aas_area_t& bounds = aasworld.areas[area];
            // The bots' box reaches 24 units below the origin, so 25 leaves its underside one unit
            // above the lowest point of the area.
            spots_.push_back({bounds.center.x, bounds.center.y, bounds.bounds.mins.z + 25});
        }
    }

    void addBot(int client) {
        Bot bot{client, api().BotNewMoveState(), api().BotNewGoalState(client), api().BotNewWeaponState(),
                api().BotNewChatState()};
        api().BotReadItemWeights(bot.goals, "item_weights.c");
        api().BotReadWeaponWeights(bot.weapons, "weapon_weights.c");
        api().BotAssignChatName(bot.chat, "Bot" + std::to_string(client), client);
        bots_.push_back(bot);
    }

    // Moves each bot to the next spot at every step and wraps at the end. With 100 spots, client 2
    // stands on spot 79 at step 5 and on spot 80 at step 6.
    Vec3 placeOf(const Bot& bot) const { return spots_[(bot.client * 37 + step_) % spots_.size()]; }

    void updateEntities() {
        api().BotStartFrame(api().AAS_WorldTime() + THINK_SECONDS);
        for (const Bot& bot : bots_) {
            const bot_entity_update_t update{.type = 1, .origin = placeOf(bot), .box = {{-15, -15, -24}, {15, 15, 32}}};
            api().BotUpdateEntity(bot.client, &update);
        }
        int entity = FIRST_ITEM_ENTITY;
        for (const bot_level_item_t& item : botLevelItems) {
            const bot_entity_update_t update{
                .type = BOT_ENTITY_ITEM, .origin = item.origin, .traits = {.modelIndex = item.info->modelIndex}};
            api().BotUpdateEntity(entity++, &update);
        }
    }

    void think(const Bot& bot) {
        ++thoughts_;
        const Vec3 origin = placeOf(bot);
        // The first entry rises by one each step and the second every seven steps, both wrapping,
        // so the weights see changing values. Client 2 at step 10 has 36 and 3.
        const std::array<int32_t, 2> inventory{(bot.client * 13 + step_) % 100, (bot.client + step_ / 7) % 10};
        api().BotInputClear(bot.client);
        api().BotSetupMoveState(bot.move, {origin,
                                           {},
                                           {0, 0, 26},
                                           bot.client,
                                           bot.client,
                                           THINK_SECONDS,
                                           PRESENCETYPE_NORMAL,
                                           {},
                                           MOVEFLAG_ONGROUND});
        bot_goal_info_t goal{};
        // Adding the client number spreads the forced choices over the steps: client 4 chooses at
        // steps 26, 56 and 86. A bot with an empty stack tries at every step.
        if ((step_ + bot.client) % GOAL_STEPS == 0 || !api().BotTopGoal(bot.goals, goal)) {
            api().BotClearGoalStack(bot.goals);
            // After a failed choice on the emptied stack the bot has no goal to travel to, and
            // tries again at the next step with its avoided goals cleared.
            if (!api().BotPickLongTermGoal(bot.goals, origin, inventory, TRAVELFLAGS_DEFAULT)) {
                api().BotClearAvoidGoals(bot.goals);
            }
        }
        if (api().BotTopGoal(bot.goals, goal)) {
            bot_move_outcome_t outcome{};
            api().BotTravelToGoal(outcome, bot.move, &goal, TRAVELFLAGS_DEFAULT);
            // Adds 1 when the move reports no failure. A step without a goal adds nothing here but
            // still counts in thoughts_.
            travels_ += !outcome.failure;
            Vec3 target;
            api().BotMoveViewTarget(bot.move, &goal, TRAVELFLAGS_DEFAULT, 300, target);
            // Emptying the stack makes the next step choose a new goal.
            if (api().BotGoalTouched(origin, goal)) api().BotClearGoalStack(bot.goals);
        }
        benchmark::DoNotOptimize(api().BotBestFightWeapon(bot.weapons, inventory));
        if ((step_ + bot.client) % REPLY_STEPS == 0) {
            api().BotComposeReplyChat(bot.chat, "Someone: hi bot" + std::to_string(bot.client), 1, 1, {"Someone"});
            std::array<char, MAX_CHAT_MESSAGE> said;
            api().BotTakeChatMessage(bot.chat, said);
        }
        bot_input_frame_t input;
        api().BotInputFetch(bot.client, THINK_SECONDS, input);
    }

    // Declared before map_, so destroyed after the map that was built on it.
    FakeBotHost host_;
    std::optional<BotMap> map_;
    std::vector<Vec3> spots_;
    std::vector<Bot> bots_;
    int step_ = 0;
    int thoughts_ = 0;
    int travels_ = 0;
};

void Bots_ThinkStep(benchmark::State& state) {
    Yard yard(static_cast<int>(state.range(0)));
    // Fifty steps take each bot through a forced choice of goal and one answer before the clock
    // starts; they still count in travelShare().
    for (int warm = 0; warm < 50; ++warm) yard.think();
    const auto start = std::chrono::steady_clock::now();
    for ([[maybe_unused]] auto iteration : state) yard.think();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    // Time spent over time simulated: 1,000 steps in 2 s give 2 / (1,000 * 0.1) = 0.02, or 2% of a
    // core.
    state.counters["core_share"] = spent.count() / (static_cast<double>(state.iterations()) * THINK_SECONDS);
    state.counters["travelling"] = yard.travelShare();
}
BENCHMARK(Bots_ThinkStep)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
