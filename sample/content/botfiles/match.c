// The messages that bots recognise. The first template that fits wins, so the most general comes last.
#include "game.h"

CONTEXT_NORMAL {
    PLAYER, ": where are you" | ": where r you", TOPIC = (MESSAGE_WHERE, 0);
    PLAYER, ": ", TOPIC = (MESSAGE_CHAT, 0);
}
