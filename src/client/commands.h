// The client's console commands, apart from those of the input and the console.
#pragma once

void CL_AddCommands();
void CL_RemoveCommands();
