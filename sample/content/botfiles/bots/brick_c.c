// Brick shoots first, aims later, and tells everyone about it.
#include "game.h"

#define BRICK \
    NAME "Brick"  GENDER GENDER_MALE  CHAT_NAME "brick" \
    ITEM_WEIGHTS "bots/reckless_i.c"  CHATTINESS 0.6  AGGRESSION 0.9

skill 1 { BRICK  AIM_ERROR 36.0  REACTION_TIME 1.2 }
skill 4 { BRICK  AIM_ERROR 4.5   REACTION_TIME 0.25 }
skill 5 { BRICK  AIM_ERROR 2.5   REACTION_TIME 0.1 }
