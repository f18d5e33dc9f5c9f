// Phrases that chat lines draw from by name.

PRAISE = {
    "Nice shot";
    "Well aimed";
    "Neatly done";
}

CONSOLATION = {
    "Better luck next time";
    "It happens to the best of us";
}

EXCUSE = {
    "The ", NUISANCE, " put me off";
    "I was looking at the ", NUISANCE;
}

NUISANCE = {
    "sun";
    "mirror";
    "water";
}
