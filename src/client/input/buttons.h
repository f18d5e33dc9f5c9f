// The buttons that "+" commands press and "-" commands release.
#pragma once

#include <array>
#include <cstdint>

struct inputButton_t {
    std::array<int32_t, 2> keys{};  // Those that hold it; 0 is a free place, and -1 the console.
    int32_t downTime = 0;           // Since when its holding has not been counted; 0 when unknown.
    int32_t heldMsec = 0;           // Counted, and not yet spent on a user command.
    bool active = false;
    bool wasPressed = false;  // Since the last user command, so that the briefest tap is not lost.
};

struct InputButtons {
    inputButton_t forward, back, moveLeft, moveRight, moveUp, moveDown;
    inputButton_t left, right, lookUp, lookDown;
    inputButton_t strafe, speed;
    std::array<inputButton_t, 16> actions;
    bool mouseLooking = false;

    int32_t frameMsec = 1;  // The time that the newest user command covers.
    int32_t lastFrameTime = 0;
};
inline InputButtons inputButtons;

/// Starts with every button up.
void CL_AddButtonCommands();
void CL_RemoveButtonCommands();

/// Sets `frameMsec` for the next user command.
void CL_BeginInputFrame();

/// The fraction of that frame for which the button was held. Call it once a frame, since it spends that time.
float CL_KeyState(inputButton_t& button);
