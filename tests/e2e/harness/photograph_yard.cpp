// photograph_yard FOLDER WIDTH HEIGHT [VARIABLE VALUE]...: takes screenshots of the sample's yard on real OpenGL.
// Each viewpoint gives a TGA, a BMP and a JPEG, and an ".rgba" file of the pixels as OpenGL has them.

#include <fstream>

#include "base/number.h"
#include "client/media/jpeg.h"
#include "core/cvar.h"
#include "renderer/fixtures/yard_scene.h"
#include "support/core_fixture.h"

namespace {

std::filesystem::path folder;

bool Write(std::string_view path, Bytes data) {
    return (std::ofstream(folder / Com_PathTail(path), std::ios::binary) << AsText(data)).good();
}

bool WriteJpeg(std::string_view path, int quality, const FramePixels& frame) {
    std::vector<uint8_t> file(frame.bytes.size());
    return Write(path, Bytes(file).first(CompressJPGToBuffer(file, quality, frame)));
}

}  // namespace

int main(int count, char** arguments) {
    if (count < 4) return 2;
    folder = arguments[1];
    StartCore();
    WholeRenderer host(Driver::Real, {ParseInt(arguments[2]), ParseInt(arguments[3])});
    for (int i = 4; i + 1 < count; i += 2) Cvar_ForceSet(arguments[i], arguments[i + 1]);
    host.services.FileWrite = Write;
    host.services.JpegSaveFile = WriteJpeg;
    AddFilesFrom(UNPACKED_SAMPLE);
    StartYard(host);
    YardFrom(host, YARD_VIEWPOINTS[0]);  // The first frame is never captured.

    for (const Viewpoint& viewpoint : YARD_VIEWPOINTS) {
        const std::string name(viewpoint.name);
        for (const char* command : {"screenshot ", "screenshotBMP ", "screenshotJPEG "}) RunConsole(command + name);
        Write(name + ".rgba", BytesOfArray(std::span(YardFrom(host, viewpoint).pixels)));
    }
}
