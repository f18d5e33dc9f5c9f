// What other subsystems may know of the game window.
#pragma once

struct WindowState {
    bool windowActive = true;
    bool windowMinimized = false;
    void* mainWindow = nullptr;  // The system's handle; null without a window.
};
inline WindowState sysWindowState;
