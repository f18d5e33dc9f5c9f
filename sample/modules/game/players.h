// Players: coming and going, appearing, and acting on their commands.
#pragma once

#include "game/level.h"

/// Without `announce` the clients learn of the player's name and score only when it enters.
void ConnectPlayer(Player& player, bool isBot, bool announce);
void EnterPlayer(Player& player);
void DropPlayer(Player& player);

/// Takes the name from the user information, and tells all clients that and the score.
void AnnouncePlayer(Player& player);

/// Acts on the client's latest user command.
void RunPlayerCommand(Player& player);

/// Puts the player there at rest, killing whoever is in the way.
void PlacePlayer(Player& player, Vec3 origin, Vec3 angles);

/// Brings the player's entity up to date with its state, for the others to see and hit.
void PublishPlayer(const Player& player);
