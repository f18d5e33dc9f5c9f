// Words that mean the same. What a bot hears is read with the first of each group; what it says varies by the weights.
#include "game.h"

CONTEXT_NORMAL {
    [("hello", 3), ("hi", 2), ("hey", 1)]
    [("good game", 3), ("gg", 1)]
    [("everyone", 2), ("everybody", 1)]
    [("you", 1), ("u", 0)]
}
