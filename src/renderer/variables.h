// The renderer's console variables.
#pragma once

#include "api/cvar.h"

/// Those that only a new window obeys are registered, and so unlatched, only `withDriverGroup`.
void R_RegisterVariables(bool withDriverGroup);

// The driver and the drawing size: read only when the window is created.
inline cvar_t* r_allowExtensions;
// Like the other driver pointers, null until R_RegisterVariables has run with `withDriverGroup`.
inline cvar_t* r_ext_compressed_textures;
inline cvar_t* r_ext_multitexture;
inline cvar_t* r_ext_compiled_vertex_array;
inline cvar_t* r_ext_texture_env_add;
inline cvar_t* r_ext_texture_filter_anisotropic;
// At least 1; the table sets no upper limit.
inline cvar_t* r_ext_max_anisotropy;
inline cvar_t* r_stencilbits;
inline cvar_t* r_ignorehwgamma;
inline cvar_t* r_flares;
inline cvar_t* r_fbo;
inline cvar_t* r_ext_supersample;
// At least 96, as the height is at least 72.
inline cvar_t* r_renderWidth;
inline cvar_t* r_renderHeight;
// From 0 to 4, where 0 turns the scaling off.
inline cvar_t* r_renderScale;

// The frame and the back end.
inline cvar_t* r_ignoreGLErrors;
inline cvar_t* r_maxpolys;
// The defaults leave room for four vertices a polygon: 32768 for 8192.
inline cvar_t* r_maxpolyverts;
inline cvar_t* r_speeds;
inline cvar_t* r_skipBackEnd;
// Holds the name of a GL buffer, so it is to be read as text and not as a number.
inline cvar_t* r_drawBuffer;
inline cvar_t* r_anaglyphMode;
inline cvar_t* r_fastsky;
inline cvar_t* r_finish;
inline cvar_t* r_clear;
inline cvar_t* r_showImages;
inline cvar_t* r_drawSun;
inline cvar_t* r_debugSurface;
inline cvar_t* r_nobind;
inline cvar_t* r_screenshotJpegQuality;
inline cvar_t* r_aviMotionJpegQuality;

// Views and what they hold.
inline cvar_t* r_norefresh;
// Its range of 0.001 to 200 keeps it above zero.
inline cvar_t* r_znear;
inline cvar_t* r_zproj;
inline cvar_t* r_stereoSeparation;
inline cvar_t* r_drawentities;
inline cvar_t* r_portalOnly;
inline cvar_t* r_noportals;
inline cvar_t* r_nocull;
inline cvar_t* r_drawworld;
inline cvar_t* r_lockpvs;
inline cvar_t* r_novis;
inline cvar_t* r_showcluster;
inline cvar_t* r_nocurves;
inline cvar_t* r_facePlaneCull;
inline cvar_t* r_marksOnTriangleMeshes;

// Lights, shadows and flares.
inline cvar_t* r_dynamiclight;
// From 0 to 2, so it is more than a switch.
inline cvar_t* r_dlightMode;
inline cvar_t* r_dlightScale;
inline cvar_t* r_dlightIntensity;
inline cvar_t* r_dlightSaturation;
inline cvar_t* r_dlightBacks;
inline cvar_t* r_dlightSpecPower;
// From -1 to 1 and -0.25 by default, so readers must handle both signs.
inline cvar_t* r_dlightSpecColor;
inline cvar_t* r_ambientScale;
inline cvar_t* r_directedScale;
inline cvar_t* r_debuglight;
inline cvar_t* cg_shadows;
inline cvar_t* r_flareSize;
inline cvar_t* r_flareFade;
inline cvar_t* r_flareCoeff;

// Shaders and surfaces.
inline cvar_t* r_printShaders;
inline cvar_t* r_neatsky;
inline cvar_t* r_detailtextures;
inline cvar_t* r_debugSort;
inline cvar_t* r_shownormals;
inline cvar_t* r_showtris;
inline cvar_t* r_showsky;
inline cvar_t* r_lightmap;
inline cvar_t* r_lodCurveError;
inline cvar_t* r_railWidth;
inline cvar_t* r_railCoreWidth;
inline cvar_t* r_railSegmentLength;
inline cvar_t* r_offsetfactor;
inline cvar_t* r_offsetunits;

// The world and models.
inline cvar_t* r_fullbright;
inline cvar_t* r_vertexLight;
inline cvar_t* r_singleShader;
inline cvar_t* r_mapOverBrightBits;
// May be negative: its range is -1 to 1, as for r_greyscale.
inline cvar_t* r_mapGreyScale;
inline cvar_t* r_mergeLightmaps;
inline cvar_t* r_subdivisions;
inline cvar_t* r_lodbias;
inline cvar_t* r_lodscale;
inline cvar_t* r_vbo;

// Images and gamma.
inline cvar_t* r_overBrightBits;
inline cvar_t* r_intensity;
inline cvar_t* r_gamma;
inline cvar_t* r_defaultImage;
inline cvar_t* r_simpleMipMaps;
// From 0 to 16, where 0 is the best quality.
inline cvar_t* r_picmip;
// At 1, r_picmip applies to worldspawn textures only.
inline cvar_t* r_nomip;
inline cvar_t* r_roundImagesDown;
inline cvar_t* r_colorMipLevels;
inline cvar_t* r_texturebits;
// Holds the name of a GL filter, to be read as text.
inline cvar_t* r_textureMode;

// Post-processing.
inline cvar_t* r_greyscale;
// Unlike r_ext_supersample it is not latched and not in the driver table.
inline cvar_t* r_ext_multisample;
inline cvar_t* r_hdr;
inline cvar_t* r_bloom;
inline cvar_t* r_bloom_threshold;
inline cvar_t* r_bloom_threshold_mode;
inline cvar_t* r_bloom_intensity;
// From 3 to 8, and latched. R_RegisterVariables derives the limit of r_bloom_blend_base from it.
inline cvar_t* r_bloom_passes;
// From 0 to r_bloom_passes - 1.
inline cvar_t* r_bloom_blend_base;
inline cvar_t* r_bloom_modulate;
inline cvar_t* r_bloom_filter_size;
inline cvar_t* r_bloom_reflection;
