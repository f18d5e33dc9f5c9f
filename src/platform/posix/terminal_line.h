// The line that the user types on a terminal, with the engine's completion and history, kept intact under the output.
#pragma once

#include <string_view>

/// Puts printed text above the line, which stands on the last row. The end of an unfinished line is held back until
/// its line break comes.
void TerminalLine_Print(std::string_view text);

/// Applies the keys in bytes read from the terminal, at most `TerminalKeyReader::MAX_READ` of them. The keys after a
/// line that the console cannot take before its next turn are held: read nothing more while they are.
void TerminalLine_Type(std::string_view bytes);

/// Whether keys wait for `TerminalLine_TypeHeldKeys`.
bool TerminalLine_HoldsKeys();

/// Applies the held keys, as far as the console takes the lines that they finish.
void TerminalLine_TypeHeldKeys();

/// Draws the line again, as after the terminal was given back for a while.
void TerminalLine_Redraw();

/// Takes the line off the screen and writes what output was held back, for the terminal's next user.
void TerminalLine_Release();
