// The numbers that the bot files and the game module agree on. The bot library gives them no meaning.

// Indexes into a bot's inventory.
#define INVENTORY_HEALTH          0
#define INVENTORY_AMMO            1
#define INVENTORY_ROCKET_LAUNCHER 2  // 1 when the bot has one.
#define INVENTORY_ROCKETS         3

// The model indexes of item entities, and the weapons' numbers.
#define ITEM_HEALTH            1
#define ITEM_AMMO              2
#define ITEM_ROCKET_LAUNCHER   3
#define WEAPON_BEAM            1
#define WEAPON_ROCKET_LAUNCHER 2

// Characteristics.
#define NAME           0
#define GENDER         1
#define ITEM_WEIGHTS   2   // A file.
#define WEAPON_WEIGHTS 3   // A file.
#define CHAT_FILE      4
#define CHAT_NAME      5   // Which of that file's chats.
#define AIM_ERROR      6   // Degrees.
#define TURN_SPEED     7   // Degrees a second.
#define REACTION_TIME  8   // Seconds.
#define CHATTINESS     9   // The chance of a remark, from 0 to 1.
#define AGGRESSION     10  // From 0 to 1.

#define GENDER_NEUTER 0
#define GENDER_FEMALE 1
#define GENDER_MALE   2

// The context of all synonyms and templates, and the types of message that templates tell apart.
#define CONTEXT_NORMAL 1
#define MESSAGE_WHERE  1
#define MESSAGE_CHAT   2

// Chat variables. A reply is given the speaker last, out of the way of its own template's variables.
#define PLAYER   0
#define TOPIC    1
#define REPLY_TO 7
