// The menus: each is a column of choices, worked with the mouse or the arrow keys.
#pragma once

#include "api/ui_calls.h"

void InitMenus();
void OpenMenu(uiMenu_t menu);
bool MenuIsFullscreen();

void MenuKey(int key);
void MenuMouse(int dx, int dy);

void DrawMenu();

/// The picture behind the main menu and the progress of a connection.
void DrawBackdrop();
