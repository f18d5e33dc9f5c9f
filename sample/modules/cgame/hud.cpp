/*
 * Draws the flat layer over the game view: the wound flash, scores, connection notice, crosshair
 * and gauges. DrawHud() takes the player's state and reads the rest from the shared world, where
 * names, scores and the level title are configstrings. Between frames this code keeps only the
 * crosshair, whether scores were asked for, and when the flash ends, which LoadHud(), ShowScores()
 * and NoticeWounds() set. The canvas and LoadHud() must be ready before the first DrawHud().
 */
#include "cgame/hud.h"

#include <algorithm>

#include "canvas/canvas.h"
#include "cgame/world.h"

namespace {

constexpr int32_t WOUND_MSEC = 400;
/// A server sends many snapshots a second. After this long without one the player is told why the world stands still.
constexpr int32_t INTERRUPTION_MSEC = 3000;
/// Below the console's lines over the game, and over the scores when they are shown.
constexpr float INTERRUPTION_TOP = 150;
constexpr float MARGIN = 16;
constexpr FloatRgba ALARM{1, 0.25f, 0.2f, 1};

shaderHandle_t crosshair = 0;
bool scoresShown = false;
int32_t woundFadesAt = 0;

std::string_view PlayerInfo(int32_t client, std::string_view key) {
    return InfoValue(world.configstrings[CONFIG_FIRST_PLAYER + client], key);
}

float ScoreOf(int32_t client) { return ReadNumber(PlayerInfo(client, "score")); }

void DrawGauge(float x, const char* label, int32_t value, bool isLow) {
    Fill({x, Canvas::HEIGHT - MARGIN - 48, 88, 48}, SHADE);
    DrawText(x + 44, Canvas::HEIGHT - MARGIN - 45, 10, label, GREY, ALIGN_CENTER);
    DrawText(x + 44, Canvas::HEIGHT - MARGIN - 33, 30, Join(value), isLow ? ALARM : WHITE, ALIGN_CENTER);
}

void DrawScores(int32_t ownClient) {
    constexpr float WIDTH = 300;
    constexpr float ROW = 20;
    // The last row starts at 390 and ends at 410, just above the gauges at 416 and the line at
    // 420.
    constexpr int MAX_ROWS = 14;
    std::array<int32_t, MAX_CLIENTS> ranking{};
    int count = 0;
    for (int32_t client = 0; client < MAX_CLIENTS; ++client) {
        // A slot without a name counts as empty.
        if (PlayerInfo(client, "name").empty()) continue;
        int place = count++;
        // Insertion sort, highest score first. The strict comparison leaves equals in client
        // order: scores 3, 7, 7 for clients 0, 1, 2 rank as 1, 2, 0.
        for (; place > 0 && ScoreOf(ranking[place - 1]) < ScoreOf(client); --place) ranking[place] = ranking[place - 1];
        ranking[place] = client;
    }

    const float left = (canvas.width - WIDTH) / 2;
    float y = 70;
    DrawCentered(y, 22, world.configstrings[CONFIG_LEVEL_TITLE], WHITE);
    y += 12;
    // All clients are ranked before the list is cut, so the rows shown are the best ones.
    for (const int32_t client : std::span(ranking).first(std::min(count, MAX_ROWS))) {
        y += ROW + 2;
        const FloatRgba& color = client == ownClient ? ACCENT : WHITE;
        Fill({left, y, WIDTH, ROW}, SHADE);
        DrawText(left + 8, y + 3, 14, PlayerInfo(client, "name"), color);
        DrawText(left + WIDTH - 8, y + 3, 14, PlayerInfo(client, "score"), color, ALIGN_RIGHT);
    }
}

/// The time being drawn runs on with the clock while no snapshot comes, and stands still while the game is paused.
void DrawInterruption() {
    if (world.time - world.newest().serverTime <= INTERRUPTION_MSEC) return;
    Fill({0, INTERRUPTION_TOP, canvas.width, 32}, SHADE);
    DrawCentered(INTERRUPTION_TOP + 6, 20, "Connection interrupted", ALARM);
}

}  // namespace

void LoadHud() { crosshair = RegisterPicture("gfx/2d/crosshair"); }

void ShowScores(bool shown) { scoresShown = shown; }

void NoticeWounds(const playerState_t& before, const playerState_t& after) {
    // Only a loss of health counts, so healing causes no flash. A new wound starts the full time
    // again.
    if (after.stats[STAT_HEALTH] < before.stats[STAT_HEALTH]) woundFadesAt = world.time + WOUND_MSEC;
}

void DrawHud(const playerState_t& player) {
    // The red fades evenly from an alpha of 0.4 to nothing: 200 ms before the end it is 0.2. The
    // check keeps the alpha from going negative.
    if (world.time < woundFadesAt)
        FillCanvas(Faded(ALARM, 0.4f * static_cast<float>(woundFadesAt - world.time) / WOUND_MSEC));
    const bool isDead = (player.eFlags & FLAG_DEAD) != 0;
    // A restart time is set once the level has ended, and the scores then show unasked.
    const bool isOver = !world.configstrings[CONFIG_RESTART_TIME].empty();
    if (scoresShown || isDead || isOver) DrawScores(player.clientNum);
    DrawInterruption();
    // The dead get no crosshair or gauges.
    if (isDead) return DrawCentered(420, 16, "Fire to return", WHITE);

    DrawPicture({canvas.width / 2 - 12, Canvas::HEIGHT / 2 - 12, 24, 24}, crosshair, WHITE);
    DrawGauge(MARGIN, "HEALTH", player.stats[STAT_HEALTH], player.stats[STAT_HEALTH] <= MAX_HEALTH / 3);
    // The weapon's number is the index of its ammunition. The clamp keeps any number inside the
    // array, and a negative one, converted to unsigned, becomes huge and reads the last entry.
    const int32_t ammo = player.ammo[std::clamp<std::size_t>(player.weapon, 0, player.ammo.size() - 1)];
    DrawGauge(MARGIN + 92, player.weapon == WEAPON_ROCKET_LAUNCHER ? "ROCKETS" : "AMMO", ammo, ammo == 0);
    DrawGauge(canvas.width - MARGIN - 88, "SCORE", player.persistant[PERSISTENT_SCORE], false);
}
