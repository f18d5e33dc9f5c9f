// The in-game console: everything printed, in a panel that drops over the game, with a line for commands.
#pragma once

#include <string_view>

/// In pixels. The client sets them when the renderer reports its size; each is 1 or more.
struct ConsoleFont {
    int charWidth = 8;
    int charHeight = 16;
    int bigCharWidth = 16;
    int bigCharHeight = 16;
};
inline ConsoleFont consoleFont;

/// Registers the variables and commands; the shutdown removes the commands. The text outlasts both.
void Con_Init();
void Con_Shutdown();

/// Takes every printed text, from before `Con_Init` on.
void Con_AppendText(std::string_view text);

/// Fits the text to the window and the font, when either has changed.
void Con_CheckResize();

/// Gives the input line that many columns, less those of the clock displays.
void Con_SetInputColumns(int columns);

/// Once a frame: slides the panel.
void Con_RunConsole();

/// The panel, or while that is shut the latest lines and the chat prompt.
void Con_DrawConsole();

void Con_ToggleConsole_f();

/// Shuts the panel at once.
void Con_Close();

/// Takes the latest lines off the game view.
void Con_ClearNotify();
