// Simulating a player's movement through the areas, frame by frame. Nothing here allocates.
#pragma once

#include <optional>

#include "api/botlib.h"

/// Any of these stops hurts the player.
constexpr int32_t MOVESTOPS_HARMFUL = MOVESTOP_ENTER_SLIME | MOVESTOP_ENTER_LAVA | MOVESTOP_HARD_LANDING;

/// The frame time in which the library's own predictions run, and which stands in for one that is not positive.
constexpr float PREDICTION_FRAME_TIME = 0.1f;

/// What the library's own callers may ask beyond a module's query.
struct PredictionOptions {
    Bounds stopBox{Splat(-4), Splat(4)};  // For `MOVESTOP_HIT_BOX`, in world coordinates.
    bool takingOff = false;               // The start velocity is that of leaving the ground: no friction comes first.
};

/// Runs until a stop event or the last frame. None when the player is wedged so that a frame cannot be completed.
/// A visualised one clears the debug lines and draws its path in them.
std::optional<aas_move_prediction_t> PredictMovement(const MovementQuery& query, const PredictionOptions& options = {});

/// The same for modules. False, with a zeroed record, when there is no prediction.
bool AAS_ForecastMovement(aas_move_prediction_t& prediction, const MovementQuery& query);

/// Stops only where the player touches the box, whatever the query's stop events are. Walls are not slid along.
std::optional<aas_move_prediction_t> AAS_PredictBoxHit(MovementQuery query, const Bounds& box);

/// Draws a running jump from the origin.
void AAS_DebugMovePrediction(int entity, Vec3 origin, Vec3 direction);
