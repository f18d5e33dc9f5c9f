// The numbers of the calls between the client and the user-interface module. It includes nothing, so that modules can
// use it.
#pragma once

/// What a module answers to `UIVM_API_VERSION`. The older one is still accepted.
constexpr int UI_API_VERSION = 6;
constexpr int UI_OLD_API_VERSION = 4;

/// The calls into the module, with their arguments.
enum uiVmCall_t : int {
    UIVM_API_VERSION,          // Returns the version.
    UIVM_INIT,                 // 1 while a connection is being set up.
    UIVM_SHUTDOWN,             // None.
    UIVM_KEY_EVENT,            // Key, or a character with `KEY_CHARACTER_FLAG`; 1 for down.
    UIVM_MOUSE_EVENT,          // Motion in x and y.
    UIVM_REFRESH,              // The client's time.
    UIVM_IS_FULLSCREEN,        // Returns whether the menu hides everything behind it.
    UIVM_SET_MENU,             // `uiMenu_t`.
    UIVM_CONSOLE_COMMAND,      // The client's time. Returns whether the module knew the current line.
    UIVM_DRAW_CONNECT_SCREEN,  // 1 to draw over the loading level.
};

enum uiMenu_t : int { UIMENU_NONE, UIMENU_MAIN, UIMENU_IN_GAME };

/// The module's system calls. A buffer is a pointer and a size. Those without a comment take the same arguments as
/// their namesakes in "api/cgame_calls.h".
enum class uiTrap_t : int {
    Error = 0,
    Print,
    Milliseconds,
    SetCvar,
    CvarFloat,  // Name.
    CvarString,
    SetCvarFloat,    // Name, value.
    ResetCvar,       // Name.
    CreateCvar,      // Name, default, flags.
    CvarInfoString,  // Flags, buffer.
    ArgCount,
    Arg,
    CommandText,  // `execMode_t`, text.
    OpenFile,
    ReadFile,
    WriteFile,
    CloseFile,
    ListFiles,  // Directory, extension, buffer.

    RegisterModel,
    RegisterSkin,
    RegisterShaderNoMipmaps,
    NewScene,
    AddRefEntity,
    AddPoly,
    AddLight,
    RenderScene,
    SetDrawColor,
    DrawStretchPic,
    UpdateScreen,
    InterpolateTag,  // Always returns 0.
    RegisterSound = 31,
    StartLocalSound,

    KeyName,     // Key, buffer.
    GetBinding,  // Key, buffer.
    SetBinding,  // Key, command text.
    KeyIsDown,
    GetOverstrikeMode,  // None.
    SetOverstrikeMode,  // 0 or 1.
    ReleaseAllKeys,     // None.
    GetKeyCapture,
    SetKeyCapture,
    GetClipboardText,  // Buffer.
    GetDriverConfig,
    GetClientState,   // `uiClientState_t`.
    GetConfigstring,  // Index, buffer.

    PingQueueCount,  // None.
    ClearPing,       // Slot.
    GetPing,         // Slot, buffer for the address, ping to receive.
    GetPingInfo,     // Slot, buffer.

    RegisterCvar,
    UpdateCvar,
    FreeMemory,
    RegisterFont = 55,
    ModelBounds,

    Precomp_DefineGlobal,
    Precomp_OpenHandle,
    Precomp_CloseHandle,
    Precomp_HandleToken,
    Precomp_HandleFileLine,

    StopBackgroundTrack,
    StartBackgroundTrack,
    RealTime,

    ServerCount,         // List.
    ServerAddress,       // List, index, buffer.
    ServerInfo,          // List, index, buffer.
    MarkServerVisible,   // List, index or -1 for all, flag.
    UpdateVisiblePings,  // List.
    ResetPings,          // List.
    LoadServerCache,     // None.
    SaveServerCache,     // None.
    AddServer,           // List, name, address.
    RemoveServer,        // List, address.

    PlayCinematic,
    StopCinematic,
    RunCinematic,
    DrawCinematic,
    SetCinematicExtents,
    RemapShader,

    ServerStatus = 82,  // Address or null, buffer or null.
    ServerPing,         // List, index.
    ServerIsVisible,    // List, index.
    CompareServers,     // List, key, 1 to reverse, two indexes.
    SeekFile,
    Reserved,  // Does nothing.

    FillBytes = 100,
    CopyBytes,
    CopyString,
    Sin,
    Cos,
    Atan2,
    Sqrt,
    Floor,
    Ceil,

    AddRefEntityTimed,
    AddLinearLight,
    QueryExtension = 700,
};
static_assert(static_cast<int>(uiTrap_t::RemapShader) == 80 && static_cast<int>(uiTrap_t::AddLinearLight) == 110);
