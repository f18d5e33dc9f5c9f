// photograph_yard FOLDER WIDTH HEIGHT [VARIABLE VALUE]...: takes screenshots of the sample's yard on real OpenGL.
// Each viewpoint gives the renderer's own files: a TGA, a BMP, a JPEG, a level shot ("NAME.levelshot.tga") and a raw
// video frame ("NAME.frame", blue, green and red rows from the bottom, each padded to 4 bytes). Beside them,
// "NAME.rgba" holds the window's pixels, read from the window's own framebuffer at the swap.
// The variable "minimised" 1 takes the files while the window is minimised, in the frame after the one that the
// window shows.

#include <fstream>

#include "base/number.h"
#include "client/media/jpeg.h"
#include "core/cvar.h"
#include "renderer/fixtures/yard_scene.h"
#include "support/core_fixture.h"

namespace {

constexpr std::string_view LEVEL_SHOT = "levelshots/yard.tga";
constexpr int BYTES_PER_PIXEL = 3;
constexpr int MOST_PACKING = 8;  // OpenGL's widest row alignment.

std::filesystem::path folder;
std::string viewpointName;

bool Write(std::string_view path, Bytes data) {
    const std::string name = path == LEVEL_SHOT ? viewpointName + ".levelshot.tga" : std::string(Com_PathTail(path));
    return (std::ofstream(folder / name, std::ios::binary) << AsText(data)).good();
}

bool WriteJpeg(std::string_view path, int quality, const FramePixels& frame) {
    std::vector<uint8_t> file(frame.bytes.size());
    return Write(path, Bytes(file).first(CompressJPGToBuffer(file, quality, frame)));
}

void WriteVideoFrame(Bytes frame) { Write(viewpointName + ".frame", frame); }

/// Buffers for one raw video frame of the picture the renderer captures.
struct VideoBuffers {
    PixelSize size;
    std::vector<uint8_t> capture;
    std::vector<uint8_t> encode;
};

VideoBuffers VideoBuffersFor(PixelSize size) {
    const auto rows = [&](int alignment) {
        return static_cast<std::size_t>(RoundUp(size.width * BYTES_PER_PIXEL, alignment)) * size.height;
    };
    return {size, std::vector<uint8_t>(rows(MOST_PACKING)), std::vector<uint8_t>(rows(4))};
}

void AskForEveryCapture(const WholeRenderer& host, VideoBuffers& video) {
    for (const char* command : {"screenshot ", "screenshotBMP ", "screenshotJPEG "})
        RunConsole(command + viewpointName);
    RunConsole("screenshot levelshot");
    host.functions->CaptureVideoFrame(video.size.width, video.size.height, video.capture, video.encode, false);
}

void WriteWindow(const Screen& screen) { Write(viewpointName + ".rgba", BytesOfArray(std::span(screen.pixels))); }

}  // namespace

int main(int count, char** arguments) {
    if (count < 4) return 2;
    folder = arguments[1];
    StartCore();
    WholeRenderer host(Driver::Real, {ParseInt(arguments[2]), ParseInt(arguments[3])});
    bool minimise = false;
    for (int i = 4; i + 1 < count; i += 2) {
        const std::string_view name = arguments[i];
        name == "minimised" ? void(minimise = ParseInt(arguments[i + 1]) != 0) : Cvar_ForceSet(name, arguments[i + 1]);
    }
    host.services.FileWrite = Write;
    host.services.JpegSaveFile = WriteJpeg;
    host.services.JpegCompressToBuffer = CompressJPGToBuffer;
    host.services.VideoWriteFrame = WriteVideoFrame;
    AddFilesFrom(UNPACKED_SAMPLE);
    StartYard(host);
    YardFrom(host, YARD_VIEWPOINTS[0]);  // The first frame is never captured.

    const auto& config = host.functions->GetDriverConfig();
    // As the client asks for them, at the size before supersampling.
    const int scale = Cvar_IntByName("r_ext_supersample") != 0 ? 2 : 1;
    VideoBuffers video = VideoBuffersFor({config.vidWidth / scale, config.vidHeight / scale});
    for (const Viewpoint& viewpoint : YARD_VIEWPOINTS) {
        viewpointName = viewpoint.name;
        if (minimise) {
            WriteWindow(YardFrom(host, viewpoint));
            fakeEngine.minimized = true;
            AskForEveryCapture(host, video);
            YardFrom(host, viewpoint);
            fakeEngine.minimized = false;
        } else {
            AskForEveryCapture(host, video);
            WriteWindow(YardFrom(host, viewpoint));
        }
    }
}
