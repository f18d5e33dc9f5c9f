// Archives over the game channel.
#include <filesystem>
#include <random>

#include "base/text.h"
#include "core/zone.h"
#include "server/clients/download.h"
#include "server/fixtures/server_test.h"
#include "server/fixtures/test_client.h"

namespace {

// Plays both ends of a download in one process. A test writes game/file.pk3, lets ann ask for it,
// then alternates drain(), which sends until the server has to wait, with acknowledge(), which
// lets the window move on. The server's side of the transfer is kept in slot, and what arrived is
// in ann.blocks.
class DownloadTest : public ServerTest {
protected:
    DownloadTest() {
        // Names stand here without .pk3. game/other is not among them and game/absent has no file
        // behind it, which the last test needs for its refusals.
        Cvar_ForceSet("sv_referencedPakNames", "game/file basevx/pak8 basevx/pak9 tolvardin/pak3 game/absent");
    }

    /// Offers a file and asks for it.
    std::string request(std::size_t size) {
        std::string contents(size, '\0');
        // The fixed seed gives the same bytes in each run, and random bytes show up a block that
        // was sent from the wrong offset.
        std::ranges::generate(contents, std::mt19937(1));
        server.files.write("file.pk3", contents);
        ann.command("download game/file.pk3");
        return contents;
    }

    /// The numbers of the blocks that the server sends before it has to wait.
    std::vector<int32_t> drain() {
        // Leaves just this round in ann.blocks, which tests go on to inspect. The loop below sends
        // once SV_MinSendDelay() is negative, and ends when there is nothing more to send either.
        ann.blocks.clear();
        while (SV_MinSendDelay() >= 0 || SV_SendDownloadBlocks() > 0) continue;
        ann.receive();
        std::vector<int32_t> numbers;
        for (const ReceivedBlock& block : ann.blocks) numbers.push_back(block.number);
        return numbers;
    }

    void acknowledge(int32_t first, int32_t last) {
        for (int32_t block = first; block <= last; ++block) ann.command(Formatted<32>("nextdl %i", block));
    }

    bool isDroppedAsBroken() {
        return slot.state == CS_ZOMBIE && server.takeCommands(slot).back() == "disconnect \"broken download\"";
    }

    TestClient ann{server, "10.0.0.1:27960"};
    // Must stay below ann, since members are initialised in the order of their declaration.
    svClient_t& slot = ann.join(CS_PRIMED);
};

TEST_F(DownloadTest, AFileEndsWithAnEmptyBlockAndLeavesNothingBehind) {
    const int64_t zoneBytes = Z_BytesInUse(TAG_GENERAL);
    const std::string contents = request(3 * 1024);
    EXPECT_THAT(drain(), ElementsAre(0, 1, 2, 3));
    EXPECT_EQ(ann.blocks[0].fileSize, 3 * 1024);
    EXPECT_EQ(ann.blocks[0].data + ann.blocks[1].data + ann.blocks[2].data, contents);
    // 3 KiB fill blocks 0 to 2 exactly, so the end needs a block of its own, acknowledged like the
    // others.
    EXPECT_EQ(ann.blocks[3].data, "");
    acknowledge(0, 3);
    EXPECT_EQ(
        TakeOutput(),
        "clientDownload: 0 : beginning \"game/file.pk3\"\nclientDownload: 0 : file \"game/file.pk3\" completed\n");
    EXPECT_EQ(Z_BytesInUse(TAG_GENERAL), zoneBytes);

    // More of each than there are file handles.
    Cvar_ForceSet("sv_reconnectlimit", "0");
    // The remainder by 3 picks how a transfer is abandoned: 0 lets the next request replace it, 1
    // stops it, 2 joins again. If one of these kept its file open, the handles would run out and a
    // later request would not yield four blocks.
    for (int round = 0; round < 3 * MAX_FILE_HANDLES; ++round) {
        ann.command("download game/file.pk3");
        ASSERT_EQ(drain().size(), 4U);
        server.clock.advance(1000);
        if (round % 3 == 1) ann.command("stopdl");
        if (round % 3 == 2) ann.join(CS_PRIMED);
    }
    EXPECT_EQ(Z_BytesInUse(TAG_GENERAL), zoneBytes);
}

TEST_F(DownloadTest, TheWindowMovesWithAcknowledgementsAndIsRepeatedWithoutThem) {
    Cvar_ForceSet("sv_dlRate", "0");
    // Blocks 0 to 59 are full, 60 holds 5 bytes and 61 is empty. The window of 48 first covers 0
    // to 47; two acknowledgements let out 48 and 49, and those up to 49 let out the last 12.
    const std::string contents = request(60 * 1024 + 5);
    EXPECT_EQ(drain().size(), 48U);
    acknowledge(0, 1);
    EXPECT_THAT(drain(), ElementsAre(48, 49));
    // Exactly 1000 ms is not yet late; one more is.
    svs.serverTime += 1000;
    EXPECT_THAT(drain(), IsEmpty());
    svs.serverTime += 1;
    SV_SendDownloadBlocks();
    ann.receive();
    EXPECT_EQ(ann.blocks.back().number, 2);

    // The late acknowledgements overtake the repetition.
    acknowledge(2, 49);
    EXPECT_EQ(drain().size(), 12U);
    for (const ReceivedBlock& block : ann.blocks) {
        // Block 61 would start at byte 62464, past the 61445 there are, where substr() on contents
        // itself would throw.
        EXPECT_EQ(block.data, TextFrom(contents, block.number * 1024).substr(0, 1024)) << block.number;
    }

    // No snapshots meanwhile, and a new map does not end it.
    server.startMap();
    ann.snapshots.clear();
    server.pass(100);
    acknowledge(50, 61);
    EXPECT_THAT(ann.snapshots, IsEmpty());
    EXPECT_TRUE(ann.command("donedl"));
    EXPECT_EQ(ann.serverId, svLevel.levelSerial);
}

TEST_F(DownloadTest, BlockNumbersComeRoundWithoutTheSize) {
    // Blocks 0 to 49 hold data and 50 is empty. Once 0 to 47 are acknowledged, block 48 is next,
    // and the changed counters number it 65535. Block 49 becomes 65536, which is sent in 16 bits
    // as 0, and the empty one arrives as 1. Acknowledgements carry the full number, hence 65537.
    const std::string contents = request(50 * 1024);
    drain();
    acknowledge(0, 47);
    // As if the file were 64 MB longer.
    slot.downloadClientBlock = slot.downloadCurrentBlock = slot.downloadXmitBlock = 65'535;
    EXPECT_THAT(drain(), ElementsAre(65'535, 0, 1));
    EXPECT_EQ(ann.blocks[1].data, contents.substr(49 * 1024));
    acknowledge(65'535, 65'537);
    EXPECT_THAT(TakeOutput(), HasSubstr("completed"));
}

TEST_F(DownloadTest, ASlowClientOfBlocksInFragmentsIsNotDropped) {
    server.files.write("file.pk3", std::string(100 * 1024, '\xF7'));
    slot.rate = 1000;
    ann.command("download game/file.pk3");
    server.pass(10'000);
    ann.receive();
    EXPECT_EQ(slot.state, CS_PRIMED);
    EXPECT_GE(ann.blocks.size(), 5U);
}

TEST_F(DownloadTest, AnAcknowledgementOutOfTurnBreaksIt) {
    request(8 * 1024);
    drain();
    acknowledge(0, 3);
    // Block 5 has been sent, but 4 is the one due.
    acknowledge(5, 5);
    EXPECT_TRUE(isDroppedAsBroken());
}

TEST_F(DownloadTest, AnAcknowledgementOfAnUnreadBlockBreaksIt) {
    request(100 * 1024);
    drain();
    // No drain() follows, so block 48 has not been read from the file when its acknowledgement
    // comes.
    acknowledge(0, 47);
    EXPECT_EQ(slot.state, CS_PRIMED);
    acknowledge(48, 48);
    EXPECT_TRUE(isDroppedAsBroken());
}

TEST_F(DownloadTest, AFileThatEndsEarlyBreaksIt) {
    request(200 * 1024);
    drain();
    // By now 48 blocks, or 49152 bytes, are out. The next window would reach to block 95, but the
    // file now ends in block 70.
    std::filesystem::resize_file(server.files.root().path("game/file.pk3"), 70 * 1024 + 1);
    acknowledge(0, 47);
    EXPECT_THAT(drain(), IsEmpty());
    EXPECT_TRUE(isDroppedAsBroken());
}

TEST_F(DownloadTest, OnlyReferencedArchivesOfAModificationAreServed) {
    for (const char* path :
         {"game/file.pk3", "game/file.cfg", "game/other.pk3", "basevx/pak8.pk3", "basevx/pak9.pk3"}) {
        server.files.root().write(path, "contents");
    }
    const struct {
        const char *allowDownload, *path, *answer;
    } cases[] = {
        {"1", "game/file.pk3", "contents"},
        {"3", "basevx/pak9.pk3", "contents"},
        {"1", "game/other.pk3", "File \"game/other.pk3\" is not referenced and cannot be downloaded."},
        {"1", "game/file.cfg", "is not referenced"},
        {"1", "game/file", "is not referenced"},
        {"1", "game/../game/file.pk3", "is not referenced"},
        {"1", ".pk3", "is not referenced"},
        {"1", "game/absent.pk3", "File \"game/absent.pk3\" not found on server for autodownloading.\n"},
        {"1", "BaseVX\\pak8.PK3", "Cannot autodownload wq pk3 file"},
        {"0", "basevx/pak8.pk3", "Cannot autodownload wq pk3 file"},
        {"1", "tolvardin/pak3.pk3", "Cannot autodownload Kelvarra file"},
        {"0", "game/file.pk3", "disabled on the server.\n\nThe server you are connecting to is not a pure server"},
        {"5", "game/file.pk3", "disabled on the server."},
    };
    for (const auto& [allowDownload, path, answer] : cases) {
        Cvar_ForceSet("sv_allowDownload", allowDownload);
        ann.command(Formatted<64>("download %s", path));
        drain();
        // A refusal arrives as the text of block 0 with a negative fileSize, and leaves no
        // download open.
        EXPECT_THAT(ann.blocks.at(0).data, HasSubstr(answer)) << path;
        EXPECT_EQ(slot.isDownloading(), ann.blocks[0].fileSize >= 0) << path;
    }
}

}  // namespace
