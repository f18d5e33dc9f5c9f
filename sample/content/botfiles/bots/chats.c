// What each character says unasked. PLAYER is the victim, the killer or whoever asked; TOPIC is the bot's goal.
#include "game.h"

// Chosen by the CHAT_NAME in ada_c.c, so the two must match. Each semicolon ends one alternative,
// and commas join its parts.
chat "ada" {
    type "greeting" {
        "Good day, everyone.";
        "I have come for some target practice.";
    }
    type "kill" {
        "You stood still, ", PLAYER, ".";
        "Measured twice, fired once.";
        CONSOLATION, ", ", PLAYER, ".";
    }
    type "death" {
        PRAISE, ", ", PLAYER, ".";
        "I shall remember that angle.";
    }
    type "whereabouts" {
        "On my way to the ", TOPIC, ", ", PLAYER, ".";
    }
}

// An EXCUSE from rnd.c may draw a NUISANCE in its turn, so a death can be answered with "The sun
// put me off."
chat "brick" {
    type "greeting" {
        "Make room!";
        "Who wants to go first?";
    }
    type "kill" {
        "Down you go, ", PLAYER, "!";
        "Ha! One of them had to hit.";
        CONSOLATION, "!";
    }
    type "death" {
        EXCUSE, ".";
        "Lucky shot, ", PLAYER, "! ", EXCUSE, ".";
    }
    type "whereabouts" {
        "Going for the ", TOPIC, ". Try and stop me, ", PLAYER, "!";
    }
}

// Also the chat of any character that names none, because default_c.c sets CHAT_NAME to "cog".
// Cog's own file relies on that.
chat "cog" {
    type "greeting" {
        "Unit online.";
        "All systems ready.";
    }
    type "kill" {
        PLAYER, " has been switched off.";
        "Target removed.";
    }
    type "death" {
        "Fault reported. Cause: ", PLAYER, ".";
        "Restarting.";
    }
    type "whereabouts" {
        "Destination: ", TOPIC, ".";
    }
}
