// The text of the commands that wait to run.
#pragma once

#include <cstddef>
#include <string_view>

#include "api/services.h"
#include "core/command.h"

/// The characters that the buffer holds. Text inserted into an empty one takes a line break more.
constexpr std::size_t CBUF_SIZE = 65536;

/// Drops the pending text.
void Cbuf_Reset();

bool Cbuf_IsEmpty();

/// Appends the text as it is, as written by `source`. Text that does not fit is dropped whole, with a message, here
/// and below.
void Cbuf_AddText(std::string_view text, CommandSource source = Cmd_Source());

/// Appends what the system console sent and a line break, whole or not at all. The user wrote it.
void Cbuf_AddConsoleText(std::string_view text);

/// True when all that `Cbuf_AddConsoleText` appended has left the buffer to run, and `length` more characters from the
/// console would fit.
bool Cbuf_TakesConsoleText(std::size_t length);

/// Puts the text and a line break ahead of what is pending.
void Cbuf_InsertText(std::string_view text, CommandSource source = Cmd_Source());

/// `EXEC_NOW` runs `text` at once as one line, or the pending text when `text` is empty.
void Cbuf_ExecuteText(execMode_t mode, std::string_view text);

/// Runs the pending lines until none is left or one waits, each as its source wrote it. A line too long to run is
/// refused whole, with a message.
void Cbuf_Run();

/// Makes the next `runs` calls of `Cbuf_Run` that find text leave it pending.
void Cbuf_Wait(int runs);
