// The own player as of now, which no snapshot shows yet.
#pragma once

#include "api/game_state.h"

/// The newest snapshot's player, moved on by the commands that the server has not answered.
playerState_t PredictPlayer();

/// A demo has no commands, so its player moves from snapshot to snapshot.
playerState_t InterpolatePlayer();
