// The mouse's motion in a game: gathered, filtered and accelerated.
#pragma once

struct MouseMotion {
    float x = 0;
    float y = 0;
};

/// What has gathered since the last call, times the user's and the client-game module's sensitivity.
MouseMotion CL_TakeMouseMotion(int frameMsec);
