// Answers to what players say. Of those whose keys fit, the one with the highest priority is given.
#include "game.h"

[name] = 1 {
    "Did you want something, ", REPLY_TO, "?";
    "Not now, ", REPLY_TO, ".";
}

["hello", "hi", "hey"] = 2 {
    "hello, ", REPLY_TO;
    "welcome to the yard, ", REPLY_TO;
}

["good game", "gg"] = 2 {
    "good game, ", REPLY_TO;
}

[("i like ", TOPIC)] = 3 {
    "What is so good about ", TOPIC, "?";
}

[("i like ", TOPIC), &it] = 4 {
    "No data on ", TOPIC, ".";
}
