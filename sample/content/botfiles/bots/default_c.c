// What a character's own file leaves out. Skills between these three are blended from them.
#include "game.h"

#define AT_ANY_SKILL \
    NAME "Bot" \
    GENDER GENDER_NEUTER \
    ITEM_WEIGHTS "bots/careful_i.c" \
    WEAPON_WEIGHTS "bots/default_w.c" \
    CHAT_FILE "bots/chats.c" \
    CHAT_NAME "cog" \
    CHATTINESS 0.3 \
    AGGRESSION 0.5

skill 1 { AT_ANY_SKILL  AIM_ERROR 30.0  TURN_SPEED 180.0  REACTION_TIME 1.5 }
skill 4 { AT_ANY_SKILL  AIM_ERROR 3.0   TURN_SPEED 450.0  REACTION_TIME 0.35 }
skill 5 { AT_ANY_SKILL  AIM_ERROR 1.5   TURN_SPEED 720.0  REACTION_TIME 0.2 }
