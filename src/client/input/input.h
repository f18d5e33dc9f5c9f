// Turning buttons, mouse and joystick into user commands, and sending those to the server.
#pragma once

/// Registers the variables and the "+" and "-" commands; the shutdown removes the commands.
void CL_InitInput();
void CL_ShutdownInput();

void CL_MouseMotionEvent(int dx, int dy);
void CL_JoystickEvent(int axis, int value);

/// Builds the next command in `cl.userCmds`.
void CL_CreateNewCommands();

/// Once a frame: builds a command, and sends a packet when one is due.
void CL_SendCmd();

/// Sends a packet at once, unless a demo or a full-screen film plays.
void CL_SendPacketNow();

/// Sends the unacknowledged reliable commands and the newest user commands.
void CL_WritePacket();
