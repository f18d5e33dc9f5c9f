// Each pair is a comparison: an entry against bare zlib, a cached start against an uncached one, and two listings.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>

#include "base/format.h"
#include "filesystem/fixtures/game_files.h"
#include "filesystem/lifecycle.h"
#include "filesystem/listing.h"
#include "filesystem/whole_file.h"
#include "support/core_fixture.h"

namespace {

/// Four megabytes that deflate to about a third.
ArchiveEntry LargeEntry() {
    // The fixed seed makes every call return the same text, so the engine and bare zlib unpack
    // identical contents.
    std::mt19937 random(1);
    std::string text;
    while (text.size() < 4 << 20) text += std::to_string(random() % 3000) + " 0.5\n";
    return {"x", text, true};
}

void ReadDeflatedEntry(benchmark::State& state) {
    StartCore();
    const GameFiles files;
    const ArchiveEntry entry = LargeEntry();
    files.writeArchive("a.pk3", {entry});
    for (auto _ : state) {
        if (!FS_ReadFile(entry.name)) state.SkipWithError("unreadable");
    }
    // Counts unpacked bytes, as the zlib run does, so the two rates can be compared directly.
    state.SetBytesProcessed(state.iterations() * entry.contents.size());
}
BENCHMARK(ReadDeflatedEntry)->Unit(benchmark::kMillisecond);

void InflateWithBareZlib(benchmark::State& state) {
    constexpr std::size_t LOCAL_HEADER_SIZE = 30;
    const ArchiveEntry entry = LargeEntry();
    const std::string archive = ZipArchive({entry});
    // The deflated data follows the fixed header and the name, here at offset 30 + 1 = 31. The
    // copy runs on to the end of the archive, past the entry's data, which does no harm: inflate
    // stops where the deflate stream itself ends.
    std::vector<uint8_t> packed(archive.begin() + LOCAL_HEADER_SIZE + entry.name.size(), archive.end());
    std::vector<uint8_t> plain(entry.contents.size());
    for (auto _ : state) {
        z_stream stream{.next_in = packed.data(),
                        .avail_in = static_cast<uInt>(packed.size()),
                        .next_out = plain.data(),
                        .avail_out = static_cast<uInt>(plain.size())};
        // Negative window bits select raw deflate. Zip entries carry no zlib header or checksum,
        // and inflate would reject the data if it expected them.
        inflateInit2(&stream, -MAX_WBITS);
        // The output buffer has exactly the unpacked size, so one call with Z_FINISH must reach
        // the end of the stream. Any other result means damaged input or a wrong start offset.
        if (inflate(&stream, Z_FINISH) != Z_STREAM_END) state.SkipWithError("unreadable");
        inflateEnd(&stream);
    }
    state.SetBytesProcessed(state.iterations() * plain.size());
}
BENCHMARK(InflateWithBareZlib)->Unit(benchmark::kMillisecond);

std::vector<ArchiveEntry> NumberedEntries(int64_t count) {
    std::vector<ArchiveEntry> entries;
    for (int i = 0; i < count; ++i) entries.push_back({Formatted<64>("textures/wall_%i.tga", i).c_str(), "pixels"});
    return entries;
}

/// Archives of 30 files each, as a collection of maps has them.
void StartWith2000Archives(benchmark::State& state, bool cached) {
    StartCore();
    const GameFiles files;
    const std::string archive = ZipArchive(NumberedEntries(30));
    for (int i = 0; i < 2000; ++i) files.write(Formatted<64>("map%i.pk3", i), archive);
    // This start is not timed. It runs once all 2000 archives are in place, ahead of both the
    // cached and the uncached loop.
    FS_RestartCmd_f();
    for (auto _ : state) {
        state.PauseTiming();
        FS_Reset();
        // Deleted before every start rather than once, so that no iteration finds a cache file
        // left by an earlier one. The deletion and the reset fall in the pause, which leaves
        // FS_Startup alone on the clock.
        if (!cached) std::filesystem::remove(files.root().path("pk3cache.dat"));
        state.ResumeTiming();
        FS_Startup(0);
    }
}
BENCHMARK_CAPTURE(StartWith2000Archives, uncached, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartWith2000Archives, cached, true)->Unit(benchmark::kMillisecond);

void List(benchmark::State& state, bool loose, const char* extension) {
    StartCore();
    const GameFiles files;
    const std::vector<ArchiveEntry> entries = NumberedEntries(state.range());
    if (loose) {
        for (const ArchiveEntry& entry : entries) files.write(entry.name, "");
    } else {
        files.writeArchive("a.pk3", entries);
    }
    for (auto _ : state) {
        // Comparing the count with the number of entries made keeps a listing that drops names
        // from passing as a fast one.
        if (FS_ListFilesInDir("textures", extension).size() != entries.size()) state.SkipWithError("names are missing");
    }
}

// A single run of either size can be thrown a third off by the machine, which the ratio between them doubles, so the
// median of several stands for each.
void BothSizes(benchmark::internal::Benchmark* run) {
    run->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
}
BENCHMARK_CAPTURE(List, archive, false, ".tga")->Apply(BothSizes);
BENCHMARK_CAPTURE(List, loose, true, "")->Apply(BothSizes);

}  // namespace
