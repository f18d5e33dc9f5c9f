// The text of the commands that wait to run.
#pragma once

#include <string_view>

#include "api/services.h"

/// Drops the pending text.
void Cbuf_Reset();

bool Cbuf_IsEmpty();

/// Appends the text as it is. Text that does not fit is dropped whole, with a message, here and below.
void Cbuf_AddText(std::string_view text);

/// Puts the text and a line break ahead of what is pending.
void Cbuf_InsertText(std::string_view text);

/// `EXEC_NOW` runs `text` at once as one line, or the pending text when `text` is empty.
void Cbuf_ExecuteText(execMode_t mode, std::string_view text);

/// Runs the pending lines until none is left or one waits.
void Cbuf_Run();

/// Makes the next `runs` calls of `Cbuf_Run` that find text leave it pending.
void Cbuf_Wait(int runs);
