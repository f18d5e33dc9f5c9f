// Any file can be played as a film to its end.

#include "client/film/reel.h"
#include "client/film/shrink.h"
#include "filesystem/fixtures/game_files.h"
#include "support/core_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const GameFiles files = (StartCore(), GameFiles());
    files.write("input.roq", AsText({data, size}));
    FilmReel reel;
    if (reel.open("input.roq", false)) {
        while (reel.advance()) {
        }
        CIN_FitToHardware(reel.frame());
    }
    reel.close();
    return 0;
}
