// What either system console does with a line that the user has finished typing.
#pragma once

#include <optional>
#include <string_view>

#include "core/edit_line.h"

/// The longest line that a system console runs: as long as can be typed on an edit line. A longer one runs not at all,
/// since a line cut short may mean something else.
constexpr int MAX_CONSOLE_LINE = MAX_TYPED_LENGTH;

/// Adds the line to the history, shows it after "]", queues it without its leading slashes and clears it. False, with
/// the line left as it is, while the lines not yet taken leave no room for it.
bool Com_SubmitConsoleLine(editLine_t& line);

/// Queues a line of at most `MAX_CONSOLE_LINE` characters that came through a pipe as a typed one is queued, neither
/// shown nor kept in the history. False while the lines not yet taken leave no room for it.
bool Com_SubmitPipedLine(std::string_view line);

/// Tells the user that a line longer than `MAX_CONSOLE_LINE` characters was not run.
void Com_RefuseConsoleLine();

/// The lines submitted since the last call, each ending with a line feed. The view lasts until the next call.
std::optional<std::string_view> Com_TakeSubmittedLines();
