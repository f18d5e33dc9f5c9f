// What either system console does with a line that the user has finished typing.
#pragma once

#include <optional>
#include <string_view>

struct editLine_t;

/// Adds the line to the history, shows it after "]", queues it without its leading slashes and clears it.
void Com_SubmitConsoleLine(editLine_t& line);

/// The lines submitted since the last call, each ending with a line feed. The view lasts until the next call.
std::optional<std::string_view> Com_TakeSubmittedLines();
