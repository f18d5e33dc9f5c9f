// The driver's vertex and fragment programs. `glDriver.programsReady` says whether there are any.
#pragma once

/// Builds the programs and then the framebuffers.
void ARB_Start();
void ARB_Stop();

/// Builds the whole set anew. False when the driver has no programs or refuses one.
bool ARB_BuildPrograms();

void ARB_ProgramsOff();
void ARB_ProgramsOffIfOn();

/// Switches on the program that writes only the depth of a texture's solid parts, if it is ready.
void ARB_DepthFragmentOn();

/// Draws the batch as its `dlightPassLight` lights it.
void ARB_DrawDlightPass();
