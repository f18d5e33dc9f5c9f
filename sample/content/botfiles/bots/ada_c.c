// Ada keeps her health up and rarely misses.
#include "game.h"

#define ADA NAME "Ada"  GENDER GENDER_FEMALE  CHAT_NAME "ada"  AGGRESSION 0.4

skill 1 { ADA  AIM_ERROR 22.0 }
skill 4 { ADA  AIM_ERROR 2.0 }
skill 5 { ADA  AIM_ERROR 0.8 }
