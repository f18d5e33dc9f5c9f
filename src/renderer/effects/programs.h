// The driver's vertex and fragment programs. `glDriver.programsReady` says whether there are any.
#pragma once

#include <string>

#include "renderer/gl/constants.h"

/// The set, in the order in which it is compiled.
enum ArbProgram {
    PROGRAM_DLIGHT_VERTEX,
    PROGRAM_DLIGHT_FOG_VERTEX,          // The eye in the fog, or a fog without a surface.
    PROGRAM_DLIGHT_FOG_OUTSIDE_VERTEX,  // The eye outside the fog.
    PROGRAM_DLIGHT_FRAGMENTS,           // Eight: point, then linear; each one-sided, fogged, two-sided, both.
    PROGRAM_PLAIN_VERTEX = PROGRAM_DLIGHT_FRAGMENTS + 8,
    PROGRAM_DEPTH_FRAGMENT,
    PROGRAM_GAMMA,
    PROGRAM_BLOOM_THRESHOLD,
    PROGRAM_BLOOM_BLUR,
    PROGRAM_SCREEN_BLUR,
    PROGRAM_BLOOM_COMBINE,
    PROGRAM_BLOOM_BLEND,
    PROGRAM_BLOOM_BLEND_GAMMA,
    PROGRAM_COUNT,
};
static_assert(PROGRAM_COUNT == 20);

/// Builds the programs and then the framebuffers.
void ARB_Start();
void ARB_Stop();

/// Builds the whole set anew. False when the driver has no programs or refuses one.
bool ARB_BuildPrograms();

/// Builds the set anew after a change of settings; should that fail, frames go straight to the window again.
void ARB_Rebuild();

/// Makes the bloom's combining program sum only the levels that exist.
void ARB_LimitBloomLevels(int levels);

/// Compiles `text` into `program`, a fragment program when `fragment` is set. A failure prints the driver's complaint
/// and drops the whole set.
bool ARB_CompileProgram(bool fragment, std::string_view text, GLuint program);

/// The name of a program of the set; 0 while there is none.
GLuint ARB_Program(ArbProgram program);

/// Enables the two, or disables the kind whose name is 0. Only a change reaches the driver.
void ARB_ProgramsOn(GLuint vertexProgram, GLuint fragmentProgram);
void ARB_ProgramsOnIfAvailable(GLuint vertexProgram, GLuint fragmentProgram);
void ARB_ProgramsOff();
void ARB_ProgramsOffIfOn();

/// Switches on the program that writes only the depth of a texture's solid parts, if it is ready.
void ARB_DepthFragmentOn();

/// Draws the batch as its `dlightPassLight` lights it.
void ARB_DrawDlightPass();

/// What the bloom programs were built with.
int ARB_BloomBlurTaps();
int ARB_BloomBlendBase();

/// The text that the program is built from, with the settings of the moment.
std::string ARB_ProgramText(ArbProgram program);

/// The blur of `taps` texels, whose offsets and weights are locals 0 .. taps - 1.
std::string ARB_BlurProgramText(int taps);

/// The lines of a vertex program that put the fog image's coordinates in texture coordinate 4, from locals 2 to 4.
std::string ARB_FogVertexLines(bool eyeOutside);

/// The lines that take `base` towards grey by `r_greyscale`.
std::string ARB_GreyscaleSnippet();
