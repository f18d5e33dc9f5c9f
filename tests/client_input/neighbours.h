// What the keys and the console call, replaced at link time by functions that only take notes.
#pragma once

#include <optional>
#include <string>

struct Neighbours {
    std::string calls;  // Such as "ui.key(27,1) disconnect".
    int clientGameAnswer = 0;
    bool disconnectRestartsModules = false;
    bool downloadCancelled = false;
    std::string downloadStatus;
    std::optional<std::string> clipboard;
};
inline Neighbours neighbours;

/// The calls since this was last called.
std::string TakeCalls();
