// What either system console does with a line that the user has finished typing.
#pragma once

#include <optional>
#include <string_view>

#include "core/edit_line.h"

/// The longest line that a system console runs: as long as can be typed on an edit line. A longer one runs not at all,
/// since a line cut short may mean something else.
constexpr int MAX_CONSOLE_LINE = MAX_TYPED_LENGTH;

/// The most text that `Com_TakeSubmittedLines` hands over at once: room for several long lines.
constexpr std::size_t MAX_SUBMITTED_TEXT = 8 * MAX_EDIT_LINE - 1;

/// Adds the line to the history, shows it after "]", queues it without its leading slashes and clears it. A line longer
/// than `MAX_CONSOLE_LINE` is refused and cleared instead. False, with the line left as it is, while the lines not yet
/// taken leave no room for it.
bool Com_SubmitConsoleLine(editLine_t& line);

/// Queues a line that came through a pipe as a typed one is queued, neither shown nor kept in the history; refuses one
/// longer than `MAX_CONSOLE_LINE`. False while the lines not yet taken leave no room for it.
bool Com_SubmitPipedLine(std::string_view line);

/// Tells the user that a line longer than `MAX_CONSOLE_LINE` characters was not run.
void Com_RefuseConsoleLine();

/// The lines submitted since the last call, each ending with a line feed. The view lasts until the next call.
std::optional<std::string_view> Com_TakeSubmittedLines();

/// True while finished lines wait for `Com_TakeSubmittedLines`: queued ones, or one that found no room and is held
/// by its console until the next turn.
bool Com_ConsoleLinesWait();
