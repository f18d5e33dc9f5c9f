// Cog is a machine: quick to turn and short of words.
#include "game.h"

#define COG NAME "Cog"  CHATTINESS 0.2

skill 1 { COG  TURN_SPEED 300.0 }
skill 4 { COG  TURN_SPEED 600.0 }
skill 5 { COG  TURN_SPEED 900.0 }
