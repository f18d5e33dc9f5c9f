// Fetching missing archives over the game channel. The transfers through HTTP are tested end to end.
#include <filesystem>

#include "client/download/archive_file.h"
#include "client/download/map.h"
#include "client/download/sequence.h"
#include "client/fixtures/client_test.h"
#include "client/fixtures/offered_archive.h"
#include "filesystem/file.h"

namespace {

using testing::Contains;

// The tests play the server. request() loads a level that needs the archive, sendBlock() delivers
// pieces of it, and `commands` then holds the client's answers to the latest step alone.
class DownloadTest : public ClientTest {
protected:
    DownloadTest() { RunConsole("set cl_allowDownload 1; set developer 1"); }

    void request(std::string_view name = "game/extra") {
        client.load(archive.gamestate(name));
        commands = client.takeCommands();
    }

    /// `number` is the server's whole counter.
    std::optional<RaisedError> sendBlock(int32_t number, std::string_view data) {
        ServerMessage message(clConn.reliableSequence);
        // Only the low 16 bits of the counter are sent, so block 65536 arrives as 0.
        message.bits(svc_download).bits(number, 16);
        // The file's size comes with the very first block. Block 65536 also reads as 0 but has no
        // size, so the client must tell the two apart by its own count.
        if (number == 0) message.bits(static_cast<int32_t>(archive.contents.size()), 32);
        message.bits(static_cast<int32_t>(data.size()), 16);
        MSG_WriteBytes(message.msg, AsBytes(data));
        return deliver(message);
    }

    // An empty block marks the end of the file. The result is that of this last block; an error
    // from the first is not returned. The announced size is that of `archive`, whatever `contents`
    // holds.
    std::optional<RaisedError> sendFile(std::string_view contents) {
        sendBlock(0, contents);
        return sendBlock(1, "");
    }

    std::optional<RaisedError> deliver(ServerMessage& message) {
        const auto error = ErrorFrom([&] { client.deliver(message.end()); });
        // The answers are collected before recover(), so they show what the client sent because of
        // the message itself.
        commands = client.takeCommands();
        if (error) client.recover();
        return error;
    }

    /// What lies below the home path, but for what was there at the start.
    std::vector<std::string> newFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(client.files.root().path())) {
            const std::string extension = entry.path().extension().string();
            const bool isOld = extension == ".zvm" || extension == ".dat" || entry.path().stem() == "default";
            if (entry.is_regular_file() && !isOld) names.push_back(entry.path().filename().string());
        }
        return names;
    }

    // With the headers of the archive, the 3000 bytes take up three blocks of 1024 and a shorter
    // fourth.
    const OfferedArchive archive{client.files, {{"extra.txt", std::string(3000, 'x')}}};
    std::vector<std::string> commands;  // What the client answered last.
};

TEST_F(DownloadTest, AMissingArchiveArrivesInSpiteOfRepeatedBlocksAndTheLevelLoads) {
    const auto part = [&](int number) { return TextFrom(archive.contents, number * 1024).substr(0, 1024); };
    request();
    EXPECT_THAT(TakeOutput(), HasSubstr("Need paks: @game/extra.pk3@game/extra.pk3\n"));
    EXPECT_THAT(commands, Contains("download game/extra.pk3"));

    // Block 1 comes too early, then 0 and 1 are taken, 0 is a repeat, 3 is too early, 2 is taken
    // and 1 is a repeat. None of this is an error, and three blocks, or 3072 bytes, are in the
    // file.
    for (const int number : {1, 0, 1, 0, 3, 2, 1}) EXPECT_EQ(sendBlock(number, part(number)), std::nullopt);
    EXPECT_THAT(TakeOutput(), HasSubstr("CL_ParseDownload: Expected block 2, got 0\n"));
    EXPECT_THAT(newFiles(), ElementsAre("extra.pk3.tmp"));
    EXPECT_EQ(Cvar_StringByName("cl_downloadName"), "game/extra.pk3");
    EXPECT_EQ(Cvar_IntByName("cl_downloadCount"), 3072);
    EXPECT_EQ(Cvar_IntByName("cl_downloadSize"), std::ssize(archive.contents));

    sendBlock(3, part(3));
    EXPECT_THAT(commands, ElementsAre("nextdl 3"));
    sendBlock(4, "");
    // The empty block is acknowledged like any other before the client reports that it is done.
    EXPECT_THAT(commands, ElementsAre("nextdl 4", "donedl"));
    EXPECT_EQ(client.files.read("extra.pk3"), archive.contents);
    // Finding a file from inside the archive shows that it was opened for use and not just saved.
    EXPECT_EQ(FS_FileLength("extra.txt"), 3000);
    EXPECT_EQ(cls.state, CONNSTATE_CONNECTED);

    // Loading the level again now finds the archive, so the client goes on to wait for a snapshot.
    request();
    EXPECT_EQ(cls.state, CONNSTATE_AWAITING_SNAPSHOT);
    EXPECT_THAT(newFiles(), ElementsAre("extra.pk3"));
}

TEST_F(DownloadTest, BlockNumbersWrapInALargeFile) {
    request();
    sendBlock(0, archive.contents.substr(0, 100));
    // Setting the counter by hand spares the test some 65000 blocks.
    clConn.downloadBlock = 65535;
    sendBlock(65535, archive.contents.substr(100, 100));
    sendBlock(65536, archive.contents.substr(200));
    // The answer names the whole counter and not the 0 that was sent.
    EXPECT_THAT(commands, ElementsAre("nextdl 65536"));
    EXPECT_EQ(sendBlock(65537, ""), std::nullopt);
    EXPECT_EQ(client.files.read("extra.pk3"), archive.contents);
}

TEST_F(DownloadTest, ANewLevelStartsTheFileAfreshAndAnotherArchiveKeepsItsName) {
    // This archive has the same name but other contents. It must stay, so the download gets its
    // checksum in its name.
    client.files.writeArchive("extra.pk3", {{"mine.txt", "mine"}});
    request();
    sendBlock(0, archive.contents.substr(0, 100));
    // The second request comes in the middle of the transfer. Block 0 must be accepted again, and
    // the 100 bytes already received must not end up in the file.
    request();
    EXPECT_EQ(sendFile(archive.contents), std::nullopt);
    EXPECT_EQ(client.files.read(Formatted<32>("extra.%08x.pk3", archive.checksum)), archive.contents);
    EXPECT_EQ(FS_FileLength("mine.txt"), 4);
}

TEST_F(DownloadTest, AFailedDownloadLeavesNoFile) {
    const RaisedError wrongChecksum = DropError("Incorrect checksum for file: game/extra.pk3");
    request();
    // This is a well-formed archive, so the mismatch comes to light only when the checksum is
    // compared at the end.
    EXPECT_EQ(sendFile(ZipArchive({{"evil.cfg", "quit"}})), wrongChecksum);
    EXPECT_THAT(newFiles(), IsEmpty());

    request();
    // These bytes don't begin like an archive, so the first block is enough to stop the transfer.
    EXPECT_EQ(sendBlock(0, std::string(100, 'M')), wrongChecksum);
    EXPECT_THAT(TakeOutput(), HasSubstr("Invalid pak signature for game/extra.pk3\n"));
    EXPECT_THAT(commands, ElementsAre("stopdl"));

    request();
    ServerMessage refusal;
    // A size of -1 in block 0 means that the server refuses, and its reason follows as text.
    // Control characters in it become spaces, but line feeds stay.
    MSG_WriteString(refusal.bits(svc_download).bits(0, 16).bits(-1, 32).msg, "Not\x1b[2K for\r\x7fyou\n\nBye");
    EXPECT_EQ(deliver(refusal), DropError("Not [2K for  you\n\nBye"));

    // 16385 is one above the largest block of 16384. The -2 shows that the 16 bits are read as a
    // signed number. 500 is a valid size, but no data follows it.
    const std::pair<int32_t, std::string> sizes[] = {
        {16385, "CL_ParseDownload: Invalid size 16385 for download chunk"},
        {-2, "CL_ParseDownload: Invalid size -2 for download chunk"},
        {500, "CL_ParseServerMessage: read past end of server message"},
    };
    for (const auto& [size, message] : sizes) {
        request();
        // Block 0 has to arrive first, so that the faulty block 1 is the expected one and its size
        // matters.
        sendBlock(0, archive.contents);
        EXPECT_EQ(deliver(ServerMessage().bits(svc_download).bits(1, 16).bits(size, 16)), DropError(message));
    }

    request();
    sendBlock(0, archive.contents);
    deliver(ServerMessage().command(1, "disconnect"));
    EXPECT_EQ(cls.state, CONNSTATE_DISCONNECTED);
    EXPECT_THAT(newFiles(), IsEmpty());
}

TEST_F(DownloadTest, AServerCannotChooseWhereAFileGoesOrWhatItIs) {
    // A refused name raises no error: the client warns and enters the level without the file. The
    // first name contains "@", which separates the entries of the download list.
    for (const char* name : {"game/a@game/autoexec.cfg@", "../out", "game/../../out", "game/vm/deep", "bare", "/root",
                             "game/", "game/a.dll:b", "C:/windows", "./here"}) {
        request(name);
        EXPECT_THAT(TakeOutput(), HasSubstr("WARNING: Invalid download name")) << name;
        EXPECT_EQ(cls.state, CONNSTATE_AWAITING_SNAPSHOT) << name;
    }
    // The list holds pairs of a remote and a local name. The first pair is skipped because its
    // local name is no archive, and the second is requested.
    clConn.downloadList = "@game/a.pk3@game/autoexec.cfg@game/b.pk3@game/b.pk3@unpaired";
    CL_NextDownload();
    EXPECT_THAT(client.takeCommands(), ElementsAre("download game/b.pk3"));
}

TEST_F(DownloadTest, AnUnrequestedBlockIsRefusedUnread) {
    client.enterGame();
    // Clears what entering the game has sent, so that "stopdl" is the sole answer below.
    client.takeCommands();
    EXPECT_EQ(sendBlock(0, archive.contents), std::nullopt);
    EXPECT_THAT(commands, ElementsAre("stopdl"));
    EXPECT_THAT(newFiles(), IsEmpty());
}

TEST_F(DownloadTest, BothSidesPermissionsChooseTheWay) {
    struct Case {
        int client;
        int server;
        const char* message;
    };
    const Case cases[] = {
        {0, 1, "missing some files referenced by the server:\ngame/extra.pk3\nYou might"},
        {1, 1, "does not have sv_dlURL set"},
        {1, 3, "does not allow download redirection (sv_allowDownload is 3)"},
        {3, 1, "disabled by client configuration (cl_allowDownload is 3)"},
    };
    for (const Case& each : cases) {
        TestGamestate state = archive.gamestate("game/extra");
        state.configstrings[CONFIGSTRING_SERVERINFO] = "\\sv_allowDownload\\" + std::to_string(each.server);
        Cvar_ForceSetInt("cl_allowDownload", each.client);
        client.load(state);
        EXPECT_THAT(TakeOutput(), HasSubstr(each.message));
        // The comparison yields 0 or 1, so the archive must be requested exactly once, or not at
        // all if the client's setting is 0.
        EXPECT_EQ(std::ranges::count(client.takeCommands(), "download game/extra.pk3"), each.client != 0);
    }
    Cvar_ForceSet("cl_allowDownload", "5");
    EXPECT_EQ(ErrorFrom([&] { request(); }),
              DropError("UDP Downloads are disabled on your client. (cl_allowDownload is 5)"));
}

TEST_F(DownloadTest, AnArchiveMayComeInPiecesShorterThanItsSignature) {
    using enum ArchiveReceiver::Result;
    fsHandle_t file = 0;
    ArchiveReceiver good;
    for (std::size_t offset = 0; offset < archive.contents.size(); offset += 5) {
        ASSERT_EQ(good.take(AsBytes(archive.contents.substr(offset, 5)), file, "game/a.tmp"), Taken);
    }
    // take() opened the file through the reference, but closing it is left to the caller. The
    // handle goes back to 0 so that the next receiver opens its own file.
    FS_CloseHandle(std::exchange(file, 0));
    EXPECT_EQ(client.files.read("a.tmp"), archive.contents);

    ArchiveReceiver bad;
    // Six bytes are still too few for a verdict, so they are taken without complaint. The next
    // piece completes the signature, which is wrong because of them, and b.tmp is never created.
    EXPECT_EQ(bad.take(AsBytes("<html>"), file, "game/b.tmp"), Taken);
    EXPECT_EQ(bad.take(AsBytes(archive.contents), file, "game/b.tmp"), BadSignature);
    EXPECT_THAT(newFiles(), ElementsAre("a.tmp"));
}

/// No frame runs here, so nothing is sent.
TEST_F(DownloadTest, MapDownloadsAreVettedBeforeTheyStart) {
    client.files.writeArchive("maps.pk3", {{"maps/yard.bsp", "map"}});
    RunConsole("set developer 0; set dl_source http://host.invalid/");
    // The lines run in order and share their state: "download yard" is still active when "dlmap b"
    // is refused, and "dlmap -" then cancels it. Each %m in the source is replaced by the escaped
    // name; without one, the name is added at the end.
    const std::pair<const char*, const char*> cases[] = {
        {"dlmap", "usage: dlmap <mapname>\n"},
        {"dlmap /yard.pk3", "^3 map yard already exists in game/maps.pk3\n"},
        {"download a/b:c", "^3invalid file name: 'b:c'.\n"},
        {"download a/.pk3", "URL: http://host.invalid/a%2F.pk3\n^3 empty filename after extension strip.\n"},
        {"download yard; dlmap b", "URL: http://host.invalid/yard\n^3 already downloading yard\n"},
        {"dlmap -; set dl_source x/%m/%m; dlmap \"a b\"; dlmap -", "URL: x/a%20b/a%20b\n"},
        {"set dl_source \"\"; dlmap a", "^3dl_source cvar is not set\n"},
    };
    for (const auto& [line, output] : cases) EXPECT_EQ(RunConsole(line), output);
    EXPECT_FALSE(CL_MapDownloadActive());
}

TEST_F(DownloadTest, AMissingMapIsAskedForOncePerConnection) {
    TestGamestate state;
    state.configstrings[CONFIGSTRING_SERVERINFO] = "\\mapname\\rare";
    client.load(state);
    EXPECT_EQ(cls.state, CONNSTATE_CONNECTED);
    EXPECT_EQ(Cvar_StringByName("cl_downloadName"), "rare");
    CL_CancelInteractiveMapDownload();
    EXPECT_EQ(Cvar_StringByName("cl_downloadName"), "");

    // The same level on the same connection doesn't ask for the map again but goes on without it.
    // Connecting anew forgets that it was asked for.
    client.load(state);
    EXPECT_EQ(cls.state, CONNSTATE_AWAITING_SNAPSHOT);
    client.connect();
    client.load(state);
    EXPECT_TRUE(CL_MapDownloadAwaited());
    RunConsole("disconnect");
    EXPECT_FALSE(CL_MapDownloadActive());
}

}  // namespace
