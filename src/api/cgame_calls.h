// The numbers of the calls between the client and the client-game module. It includes nothing, so that modules can use
// it.
#pragma once

/// The calls into the module, with their arguments.
enum cgameVmCall_t : int {
    CGAMEVM_INIT,              // Number of the gamestate's message, of the last server command taken, and own slot.
    CGAMEVM_SHUTDOWN,          // None.
    CGAMEVM_CONSOLE_COMMAND,   // Returns whether the module knew the current line.
    CGAMEVM_DRAW_FRAME,        // Server time, `stereoFrame_t`, 1 while a demo plays.
    CGAMEVM_CROSSHAIR_CLIENT,  // Returns the client under the crosshair.
    CGAMEVM_LAST_ATTACKER,     // Returns that client.
    CGAMEVM_KEY_EVENT,         // Key, 1 for down.
    CGAMEVM_MOUSE_EVENT,       // Motion in x and y.
    CGAMEVM_EVENT_MODE,        // 0, when Escape has taken the keys away from the module.
};

/// The module's system calls. A buffer is a pointer and a size; a box is two pointers, to its mins and its maxs.
enum class cgameTrap_t : int {
    Print = 0,      // Text.
    Error,          // Text.
    Milliseconds,   // None.
    RegisterCvar,   // `moduleCvar_t` or null, name, default, flags.
    UpdateCvar,     // `moduleCvar_t`.
    SetCvar,        // Name, value.
    CvarString,     // Name, buffer.
    ArgCount,       // None.
    Arg,            // Index, buffer.
    Args,           // Buffer.
    OpenFile,       // Path, handle to receive, `fsOpenMode_t`.
    ReadFile,       // Buffer, handle.
    WriteFile,      // Buffer, handle.
    CloseFile,      // Handle.
    CommandText,    // Text to append to the command buffer.
    AddCommand,     // Name.
    ClientCommand,  // Text for the server.
    UpdateScreen,   // None.

    LoadCollisionMap,    // Path.
    InlineModelCount,    // None.
    InlineModel,         // Index.
    BoxModel = 22,       // Box.
    PointContents,       // Point, model.
    PointContentsXform,  // Point, model, origin, angles.
    Trace,               // `traceResult_t`, start, end, box or nulls, model, content mask.
    TraceXform,          // The same, origin, angles.
    ClipMarkFragments,   // Count and points, projection, then count and buffer for points and for fragments.

    StartSound,            // Origin or null, entity, channel, sound.
    StartLocalSound,       // Sound, channel.
    ClearLoopingSounds,    // 1 for the real ones too.
    AddLoopingSound,       // Entity, origin, velocity, sound.
    UpdateEntityPosition,  // Entity, origin.
    SetListener,           // Entity, origin, axis, 1 in water.
    RegisterSound,         // Name, 1 if compressed.
    StartBackgroundTrack,  // Intro, loop.

    LoadWorldMap,     // Path.
    RegisterModel,    // Name.
    RegisterSkin,     // Name.
    RegisterShader,   // Name.
    NewScene,         // None.
    AddRefEntity,     // `refEntity_t`.
    AddPoly,          // Shader, count, `polyVertex_t`s.
    AddLight,         // Origin, radius, red, green, blue.
    RenderScene,      // `sceneDef_t`.
    SetDrawColor,     // Four floats, or null for white.
    DrawStretchPic,   // x, y, width, height, s1, t1, s2, t2, shader.
    ModelBounds,      // Model, box to receive.
    InterpolateTag,   // `tagOrientation_t`, model, two frames, fraction, name.
    GetDriverConfig,  // `glDriverConfig_t`.

    GetGamestate,      // `gamestatePool_t`.
    NewestSnapshot,    // Its number and its server time to receive.
    GetSnapshot,       // Number, `cgSnapshot_t`.
    GetServerCommand,  // Number. When it returns 1, the command is the current line.
    NewestUserCmd,     // Returns its number.
    GetUserCmd,        // Number, `usercmd_t`.
    SetUserCmdValues,  // Weapon, factor of the mouse's sensitivity.

    RegisterShaderNoMipmaps,  // Name.
    FreeMemory,               // None.
    RegisterFont,             // Name, point size, `fontRecord_t`.
    KeyIsDown,                // Key.
    GetKeyCapture,            // None.
    SetKeyCapture,            // Mask.
    FindBinding,              // Command text.

    Precomp_DefineGlobal,    // Definition.
    Precomp_OpenHandle,      // Path.
    Precomp_CloseHandle,     // Handle.
    Precomp_HandleToken,     // Handle, `precomp_token_t`.
    Precomp_HandleFileLine,  // Handle, room for a game path, line to receive.

    StopBackgroundTrack,  // None.
    RealTime,             // `CalendarTime` or null.
    SnapVector,           // Vector.
    RemoveCommand,        // Name.
    SampleLightGrid,      // Point; ambient, directed and direction to receive.

    PlayCinematic,        // Name, x, y, width, height, flags.
    StopCinematic,        // Handle.
    RunCinematic,         // Handle.
    DrawCinematic,        // Handle.
    SetCinematicExtents,  // Handle, x, y, width, height.

    RemapShader,          // Old name, new name, time offset as text.
    AddRealLoopingSound,  // As `AddLoopingSound`.
    StopLoopingSound,     // Entity.
    CapsuleModel,         // As `BoxModel`.
    TraceCapsule,         // As `Trace`.
    TraceCapsuleXform,    // As `TraceXform`.
    AddAdditiveLight,     // As `AddLight`.
    NextEntityToken,      // Buffer.
    AddPolys,             // As `AddPoly`, then the number of polygons.
    PointInPvs,           // Two points.
    SeekFile,             // Handle, offset, `fsSeekOrigin_t`.

    // What the C library offers.
    FillBytes = 100,
    CopyBytes,
    CopyString,
    Sin,
    Cos,
    Atan2,
    Sqrt,
    Floor,
    Ceil,
    FormatInteger,
    FormatFloat,
    Acos,

    // Extensions, whose numbers a module learns through the last.
    AddRefEntityTimed,     // As `AddRefEntity`, with `shaderTime` in milliseconds.
    ForceFixedLights,      // None.
    AddLinearLight,        // Start, end, radius, red, green, blue.
    IsRecordingDemo,       // None.
    QueryExtension = 700,  // Buffer, name.
};
static_assert(static_cast<int>(cgameTrap_t::SeekFile) == 89 && static_cast<int>(cgameTrap_t::IsRecordingDemo) == 115);
