// The mouse and the keyboard, which reach the engine as queued events. The headless build has neither.
#pragma once

/// The window calls these two as it opens and closes.
void IN_Initialize();
void IN_ShutdownInput();

/// Before each frame: grabs or releases the mouse, and queues the movement that is gathered once a frame.
void IN_PollMouse();
