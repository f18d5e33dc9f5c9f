/*
 * Keeps up to 16 films in `films` and moves them along by the client's clock. `CIN_PlayCinematic`
 * claims a handle, `CIN_RunCinematic` decodes the frames that are due, and `CIN_DrawCinematic` or
 * `CIN_UploadCinematic` passes the current one to the renderer, with `dirty` telling whether it is
 * new. The reels share one decoder, and `decoding` names the film whose state it has; running a
 * different film starts that one over. The full-screen film is an ordinary handle kept in
 * `fullscreenCinematic`, but its end also changes the client's state and runs `nextmap`.
 */
#include "client/film/cinematic.h"

#include "api/ui_calls.h"
#include "base/text.h"
#include "client/console/console.h"
#include "client/film/reel.h"
#include "client/film/shrink.h"
#include "client/screen/draw.h"
#include "client/screen/renderer.h"
#include "client/state.h"
#include "client/ui/module.h"
#include "client/variables.h"
#include "core/command_args.h"
#include "core/command_buffer.h"
#include "core/cvar.h"
#include "sound/sound.h"

namespace {

constexpr int NO_FILM = -1;

/// Whatever a film's header says.
constexpr int64_t FRAMES_PER_SECOND = 30;

/// A film on a surface that was not run for longer than this was out of sight.
constexpr int32_t PAUSE_MSEC = 100;

/// `inGameVideo` counts down from playing to this, so that a film that is switched off still shows a frame.
constexpr int SURFACE_PLAYING = 1;
constexpr int SURFACE_PAUSED = -2;

struct cinematic_t {
    FixedString<MAX_OSPATH> fileName;  // Empty while the handle is free.
    int flags = 0;
    ScreenRect place;
    FilmReel reel;
    // Set at the end of a film with `CINFLAG_HOLD`. Running it then reports idle and the last
    // frame stays, until the film is rewound or released.
    bool held = false;
    bool dirty = false;  // The renderer has not seen the frame yet.
    // When frame 0 was due. It moves forward by the time a surface was out of sight, so that the
    // film resumes where it stopped.
    int32_t startTime = 0;
    int32_t lastTime = 0;
    int inGameVideo = SURFACE_PLAYING;

    bool has(cinFlags flag) const { return (flags & flag) != 0; }
    bool hasFrame() const { return !reel.frame().pixels.empty(); }
};

std::array<cinematic_t, 16> films;
const cinematic_t* decoding = nullptr;  // The film whose state the shared decoder has.
int fullscreenCinematic = NO_FILM;

// The film must be an element of `films`, as the handle is its distance from the first.
int HandleOf(const cinematic_t& film) { return static_cast<int>(&film - films.data()); }

cinematic_t* Find(int handle) {
    return IsIndex(handle, std::ssize(films)) && !films[handle].fileName.empty() ? &films[handle] : nullptr;
}

// Takes over the shared decoder and sets both clocks to now, so that the time before the rewind is
// not made up for. The reel keeps its previous frame, so there is still something to draw until a
// new one is decoded.
bool CIN_Rewind(cinematic_t& film) {
    decoding = &film;
    film.held = false;
    film.startTime = film.lastTime = CL_RefMilliseconds();
    return film.reel.open(film.fileName, film.has(CINFLAG_SILENT));
}

// The reel is closed first, since assigning an empty film would drop the file handle without
// closing it. The emptied name is what frees the handle.
void Release(cinematic_t& film) {
    film.reel.close();
    film = {};
    if (decoding == &film) decoding = nullptr;
}

cinStatus CIN_Finish(cinematic_t& film) {
    Com_DevPrint("finished cinematic\n");
    if (film.has(CINFLAG_SYSTEM)) {
        cls.state = CONNSTATE_DISCONNECTED;
        fullscreenCinematic = NO_FILM;
        if (const cvar_t* next = Cvar_Find("nextmap"); next && !next->string.empty()) {
            Cbuf_AddText(Com_FormatTemp("%s\n", next->string), Cvar_RunSource(*next));
            // Cleared once the command is queued, so that it runs after one film and not after the
            // next as well.
            Cvar_ForceSet("nextmap", "");
        }
    }
    Release(film);
    return CINSTATUS_STOPPED;
}

/// A film without a frame has nothing to hold, and would loop for ever.
cinStatus ReachEnd(cinematic_t& film) {
    if (film.reel.frameCount() <= 0) return CIN_Finish(film);
    // Holding wins over looping when both flags are set. A loop whose file cannot be opened again
    // ends the film.
    film.held = film.has(CINFLAG_HOLD);
    if (film.held) return CINSTATUS_IDLE;
    return film.has(CINFLAG_LOOP) && CIN_Rewind(film) ? CINSTATUS_PLAYING : CIN_Finish(film);
}

/// Decodes the frames that are due, and at least `leastFrames` in all.
cinStatus CatchUp(cinematic_t& film, int leastFrames) {
    const int32_t now = CL_RefMilliseconds();
    const int32_t sinceLastRun = WrappingSub(now, std::exchange(film.lastTime, now));
    // True when the gap lies outside -100 to 100 ms: 100 becomes 200, which is an index below 201,
    // while 101 becomes 201 and is not. The whole gap is then added to the start, so no frames are
    // skipped. The 64-bit sum cannot overflow.
    if (film.has(CINFLAG_SHADER) && !IsIndex(int64_t{sinceLastRun} + PAUSE_MSEC, 2 * PAUSE_MSEC + 1)) {
        film.startTime = WrappingAdd(film.startTime, sinceLastRun);
    }
    // Computed anew on each pass, because the loop may move `startTime`. After 50 ms 1 frame is
    // due, after 1000 ms 30.
    const auto due = [&] {
        return std::max<int64_t>(WrappingSub(now, film.startTime) * FRAMES_PER_SECOND / 1000, leastFrames);
    };
    // A count of -1 is below even 0 due frames, so a new film reads on at least until its size is
    // known.
    for (int before; (before = film.reel.frameCount()) < due();) {
        // `ReachEnd` may release or rewind the film, so nothing here may go on using the old
        // count.
        if (!film.reel.advance()) return ReachEnd(film);
        if (before == -1) film.startTime = now;  // The clock runs from the chunk that gives the size.
        // The step from -1 to 0 tells the size and brings no picture, hence the lower bound of 0.
        // An earlier frame that is not drawn yet stays marked.
        film.dirty |= film.reel.frameCount() > std::max(before, 0);
    }
    return CINSTATUS_PLAYING;
}

}  // namespace

int CIN_PlayCinematic(std::string_view name, int x, int y, int width, int height, int flags) {
    // A bare "intro.roq" becomes "video/intro.roq". The path is never empty, so the search below
    // cannot match a free handle.
    const auto path = Formatted<MAX_OSPATH>("%s%s", ContainsAnyOf(name, "/\\") ? "" : "video/", name);
    const auto* const same = std::ranges::find(films, path, &cinematic_t::fileName);
    // A film that is already open is shared as it is: the rectangle and flags of this request are
    // ignored. A full-screen request takes a handle of its own.
    if (same != films.end() && !(flags & CINFLAG_SYSTEM)) return HandleOf(*same);

    Com_DevPrint("CIN_PlayCinematic( %s )\n", name);
    auto* const film = std::ranges::find_if(films, [](const cinematic_t& each) { return each.fileName.empty(); });
    // Shaders name films too, and a game's scripts may name more than there are handles.
    if (film == films.end()) {
        Com_Print("^3WARNING: CIN_HandleForVideo: none free\n");
        return NO_FILM;
    }
    *film = {.fileName = path, .flags = flags};
    if (!CIN_Rewind(*film)) {
        Release(*film);
        return NO_FILM;
    }
    Com_DevPrint("trFMV::play(), playing %s\n", name);
    CIN_SetExtents(HandleOf(*film), x, y, width, height);
    if (film->has(CINFLAG_SYSTEM)) {
        CL_CallUI(UIVM_SET_MENU, UIMENU_NONE);
        cls.state = CONNSTATE_CINEMATIC;
    } else {
        film->inGameVideo = clVars.inGameVideo->integer;
    }
    Con_Close();
    if (!(flags & CINFLAG_SILENT)) SND_RestartRawSamples();
    return HandleOf(*film);
}

int CIN_StopCinematic(int handle) {
    cinematic_t* const film = Find(handle);
    if (!film) return CINSTATUS_STOPPED;
    Com_DevPrint("trFMV::stop(), closing %s\n", film->fileName);
    // A full-screen film that no longer has the screen is left alone, because `CIN_Finish` would
    // set the client to disconnected and so break off the connection that took over.
    if (!film->has(CINFLAG_SYSTEM) || cls.state == CONNSTATE_CINEMATIC) return CIN_Finish(*film);
    return film->held ? CINSTATUS_IDLE : CINSTATUS_PLAYING;
}

void CIN_StopAll() {
    for (cinematic_t& film : films) {
        CIN_StopCinematic(HandleOf(film));
        Release(film);  // Also one that has lost the screen to a connection.
    }
    fullscreenCinematic = NO_FILM;
}

int CIN_RunCinematic(int handle) {
    cinematic_t* const film = Find(handle);
    if (!film) return CINSTATUS_STOPPED;
    // Its codebooks and the frame it builds on have been overwritten by another film, so it can
    // only start from the beginning. Decoding follows at the next run.
    if (decoding != film) return CIN_Rewind(*film) ? CINSTATUS_PLAYING : CIN_Finish(*film);
    if (film->held) return CINSTATUS_IDLE;
    const bool waits =
        film->inGameVideo <= SURFACE_PAUSED || (film->has(CINFLAG_SYSTEM) && cls.state != CONNSTATE_CINEMATIC);
    // A waiting film still counts as playing. `lastTime` is not updated meanwhile, so a surface
    // film sees the wait as time out of sight.
    return waits ? CINSTATUS_PLAYING : CatchUp(*film, 0);
}

void CIN_SetExtents(int handle, int x, int y, int width, int height) {
    cinematic_t* const film = Find(handle);
    if (!film) return;
    film->place = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height)};
    // The frame is handed over again even if the film has not moved on.
    film->dirty = true;
}

void CIN_DrawCinematic(int handle) {
    cinematic_t* const film = Find(handle);
    if (!film || !film->hasFrame()) return;
    const auto [x, y, width, height] = SCR_AdjustFrom640(film->place);
    const FilmFrame frame = CIN_FitToHardware(film->reel.frame());
    re.DrawStretchRaw(SaturatingCast(x), SaturatingCast(y), SaturatingCast(width), SaturatingCast(height), frame.width,
                      frame.height, frame.pixels, handle, std::exchange(film->dirty, false));
}

void CIN_UploadCinematic(int handle) {
    cinematic_t* const film = Find(handle);
    if (!film || !film->hasFrame()) return;
    if (film->inGameVideo <= SURFACE_PAUSED) film->dirty = false;
    // Counts new frames only. From 0, two more are uploaded, at -1 and -2, and then
    // `CIN_RunCinematic` stops decoding. Switching the setting on again puts the value back to
    // playing.
    if (film->inGameVideo < SURFACE_PLAYING && film->dirty) --film->inGameVideo;

    const FilmFrame frame = CIN_FitToHardware(film->reel.frame());
    re.UploadCinematicFrame(frame.width, frame.height, frame.pixels, handle, std::exchange(film->dirty, false));
    film->inGameVideo = clVars.inGameVideo->enabled() ? SURFACE_PLAYING : std::min(film->inGameVideo, 0);
}

void SCR_RunCinematic() { CIN_RunCinematic(fullscreenCinematic); }
void SCR_DrawCinematic() { CIN_DrawCinematic(fullscreenCinematic); }

void SCR_StopCinematic() {
    // Without a film the other sounds must go on, so `SND_StopAll` is not reached.
    if (fullscreenCinematic == NO_FILM) return;
    CIN_StopCinematic(std::exchange(fullscreenCinematic, NO_FILM));
    SND_StopAll();
}

void CL_PlayCinematic_f() {
    Com_DevPrint("CL_PlayCinematic_f\n");
    if (cls.state == CONNSTATE_CINEMATIC) SCR_StopCinematic();
    const FixedString<MAX_OSPATH> name(Cmd_Arg(1));
    // A second argument beginning with 1 holds the last frame, and one beginning with 2 loops. The
    // two named films hold without being told.
    const bool holds =
        Cmd_Arg(2).starts_with('1') || EqualsNoCase(name, "demoend.roq") || EqualsNoCase(name, "end.roq");
    const int flags = CINFLAG_SYSTEM | (holds ? CINFLAG_HOLD : 0) | (Cmd_Arg(2).starts_with('2') ? CINFLAG_LOOP : 0);
    SND_StopAll();
    fullscreenCinematic = CIN_PlayCinematic(name, 0, 0, VIRTUAL_SCREEN_WIDTH, VIRTUAL_SCREEN_HEIGHT, flags);
    // Decodes a first frame at once, so that the screen has a picture before the next regular run.
    if (cinematic_t* film = Find(fullscreenCinematic)) CatchUp(*film, 1);
}
