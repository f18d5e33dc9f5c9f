// Any names of archives, and any messages while the client downloads them. The worst outcome allowed is a drop error,
// and the only file that may stay is a readable archive directly inside a game directory.
//
// An input is the names, up to a byte 0xFF, and then spelled messages.
#include <filesystem>
#include <set>

#include "client/connection/disconnect.h"
#include "client/fixtures/offered_archive.h"
#include "filesystem/pure.h"
#include "shared_client.h"
#include "spelling.h"

namespace {

namespace fs = std::filesystem;

std::set<fs::path> FilesBelow(const fs::path& root) {
    std::set<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const bool isEngines = entry.path().filename() == "pk3cache.dat";
        if (entry.is_regular_file() && !isEngines) files.insert(entry.path());
    }
    return files;
}

void Download(TestClient& client, const TestGamestate& state, ByteReader messages) {
    client.load(state);
    while (!messages.atEnd() && !clConn.downloadName.empty()) {
        ServerMessage message(clConn.reliableSequence);
        Spell(messages, message);
        client.deliver(message);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    TestClient& client = SharedClient();
    static const OfferedArchive archive(client.files, {{"extra.txt", "extra"}});
    const fs::path root = fs::canonical(client.files.root().path());
    const std::set<fs::path> before = FilesBelow(root);

    std::string_view input = AsText({data, size});
    const TestGamestate state = archive.gamestate(TakeUntil(input, '\xFF').substr(0, MAX_STRING_CHARS));
    Cvar_ForceSet("cl_allowDownload", "3");
    if (Drops([&] { Download(client, state, ByteReader(AsBytes(input))); })) client.recover();
    CL_DisconnectIfRunning(false);

    for (const fs::path& file : FilesBelow(root)) {
        if (before.contains(file)) continue;
        if (file.extension() != ".pk3" || file.parent_path().parent_path() != root) std::abort();
        if (FS_PakFileChecksum(file.string()) == -1) std::abort();
        fs::remove(file);
        FS_RestartCmd_f();
    }
    return 0;
}
