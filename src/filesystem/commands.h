// The console commands that exist while the filesystem runs.
#pragma once

void FS_AddCommands();
void FS_RemoveCommands();
