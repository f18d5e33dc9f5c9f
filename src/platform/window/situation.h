// What follows from the state that the window is in.
#pragma once

struct WindowSituation {
    bool active = false;
    bool minimized = false;
    bool fullscreen = false;
    int monitorCount = 1;
    bool consoleOpen = false;
    bool captureNeedsWindow = false;  // A video is being read from the window's own pixels.

    /// Whether the game covers all that the user could point at.
    bool coversDesktop() const { return fullscreen && monitorCount <= 1; }

    /// An open console leaves the pointer to the user, if there is anywhere else to go with it.
    bool wantsMouse() const { return active && !minimized && (!consoleOpen || coversDesktop()); }

    bool mayMinimize() const { return !captureNeedsWindow; }

    /// On losing the focus: a fullscreen game that stays in view on its own monitor keeps its ramp.
    bool yieldsGamma() const { return !fullscreen || monitorCount <= 1 || minimized; }

    /// On losing the focus: whether the window must get out of the way and give the display mode back.
    bool yieldsDisplay() const { return coversDesktop() && mayMinimize(); }
};
