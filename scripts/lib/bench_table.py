"""Gathers the speed figures from the benchmarks' JSON output into one table.

    python3 scripts/lib/bench_table.py FOLDER

FOLDER holds one `NAME_bench.json` per benchmark program, as `--benchmark_out` writes it, `http_download.json`
from bench/client/http_download.py and `vm_node.json` from bench/vm/node_timing.js. Each row gives a figure, its value
beside the reference measured in the same run, the target and whether it is met. A figure whose benchmark did not run,
or failed, says so instead of a value. A second table gives each bytecode program's time in every way of running it.
"""

import json
import math
import re
import sys
from pathlib import Path

FRAME_SECONDS = 0.008  # A frame at 125 frames a second.
SECONDS_PER_UNIT = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


class Missing(Exception):
    """A benchmark that the row needs did not run."""


class NotChosen(Missing):
    """The program of a benchmark that the row needs was left out of this run."""


class Failed(Exception):
    """A benchmark that the row needs stopped with an error, such as an allocation in a loop that must make none."""


class Results:
    """The runs of every program, by program and benchmark name."""

    def __init__(self, folder):
        self.programs = {}
        self.loads = {}
        self.unfinished = set()
        for path in sorted(Path(folder).glob("*_bench.json")):
            program = path.stem.removesuffix("_bench")
            try:
                report = json.loads(path.read_text())
            except (OSError, json.JSONDecodeError):
                self.unfinished.add(program)  # A program that crashed leaves its file unfinished.
                continue
            self.loads[program] = report.get("context", {}).get("load_avg", [])
            runs = {}
            for run in report.get("benchmarks", []):
                # With repetitions, the median stands for them all, under the name without its count of repeats.
                if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
                    continue
                runs[re.sub(r"/repeats:\d+$", "", run["run_name"])] = run
            self.programs[program] = runs
        download = Path(folder) / "http_download.json"
        self.download = json.loads(download.read_text()) if download.exists() else None
        self.downloadChosen = download.exists() or "client" in self.programs or "client" in self.unfinished
        node = Path(folder) / "vm_node.json"
        self.node = json.loads(node.read_text()) if node.exists() else None

    def run(self, program, name):
        runs = self.programs.get(program)
        if runs is None and program in self.unfinished:
            raise Missing(f"{program}_bench did not run to its end")
        if runs is None:
            raise NotChosen()
        run = runs.get(name)
        if run is None:
            raise Missing(f"{name} did not run")
        if run.get("error_occurred") or run.get("skipped"):
            message = (run.get("error_message") or "").strip().splitlines()
            raise Failed(f"{name} failed" + (f": {message[0]}" if message else ""))
        return run

    def seconds(self, program, name, clock="cpu_time"):
        """The time of one iteration."""
        run = self.run(program, name)
        return run[clock] * SECONDS_PER_UNIT[run["time_unit"]]

    def node_seconds(self, program):
        """The time of one call of a bytecode program under Node.js."""
        if self.node is None:
            chosen = "vm" in self.programs or "vm" in self.unfinished
            raise Missing("node_timing.js did not run") if chosen else NotChosen()
        if program not in self.node["seconds"]:
            raise Missing(f"{program} was not timed under Node.js")
        return self.node["seconds"][program]

    def counter(self, program, name, counter):
        run = self.run(program, name)
        if counter not in run:
            raise Missing(f"{name} has no counter {counter}")
        return run[counter]


def duration(seconds):
    for unit, size in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if seconds >= size:
            return f"{seconds / size:.3g} {unit}"
    return f"{seconds / 1e-9:.3g} ns"


def plural(count, noun):
    return f"{count} {noun}" + ("" if count == 1 else "s")


def geometric_mean(values):
    return math.exp(sum(map(math.log, values)) / len(values))


def multiple(ratio):
    return f"{ratio:.{2 if ratio < 10 else 1 if ratio < 100 else 0}f}x"


def verdict(met):
    return "yes" if met else "NO"


# Each figure returns (measured, reference, met); `met` is None where the figure is only reported.


def idle_server(r):
    share = r.counter("app", "IdleDedicatedServer/iterations:1/manual_time", "core_%")
    return f"{share:.2f}% of a core", "over 10 s of wall time", share < 2


def frame_limiter(r):
    name = "FrameLimiter/iterations:1/manual_time"
    rate, error = r.counter("app", name, "frames/s"), r.counter("app", name, "error_%")
    stalls = r.counter("app", name, "stalls")
    return f"{rate:.2f} frames/s, {error:.2f}% off", f"com_maxfps 125; {stalls:.0f} stalls seen", error <= 0.5


def zone_blocks(r):
    zone, malloc = r.seconds("core", "SmallBlocks_Zone"), r.seconds("core", "SmallBlocks_Malloc")
    return f"{zone / malloc:.2f}x malloc ({duration(zone)})", f"malloc and free {duration(malloc)}", zone <= 3 * malloc


def deflated_entry(r):
    engine = r.counter("filesystem", "ReadDeflatedEntry", "bytes_per_second")
    zlib = r.counter("filesystem", "InflateWithBareZlib", "bytes_per_second")
    met = engine >= 0.85 * zlib
    return f"{engine / zlib:.2f} of zlib ({engine / 1e6:.0f} MB/s)", f"bare zlib {zlib / 1e6:.0f} MB/s", met


def cached_start(r):
    cached = r.seconds("filesystem", "StartWith2000Archives/cached")
    uncached = r.seconds("filesystem", "StartWith2000Archives/uncached")
    met = uncached >= 3 * cached
    return f"{uncached / cached:.2f}x as fast ({duration(cached)})", f"uncached {duration(uncached)}", met


def listing(kind):
    def figure(r):
        small, large = r.seconds("filesystem", f"List/{kind}/2000"), r.seconds("filesystem", f"List/{kind}/20000")
        return f"{large / small:.2f}x ({duration(large)})", f"2000 names {duration(small)}", large <= 15 * small

    return figure


def bit_mode(ours, zlib):
    def figure(r):
        mine, theirs = r.seconds("network", ours), r.seconds("network", zlib)
        return f"{mine / theirs:.2f}x zlib ({duration(mine)})", f"zlib {duration(theirs)}", mine <= 2 * theirs

    return figure


def unchanged_entity(r):
    unchanged = r.seconds("network", "WriteEntities/Unchanged")
    moved = r.seconds("network", "WriteEntities/Moved")
    return (f"{unchanged / moved:.3f} of a changed one", f"changed {duration(moved / 256)} an entity",
            unchanged <= moved / 5)


def no_allocations(program, names, *counters):
    """Each benchmark counts what it takes, and fails when that is not nothing."""

    def figure(r):
        taken = sum(r.counter(program, name, counter) for name in names for counter in counters)
        return f"{taken:g} in {plural(len(names), 'benchmark')}", "counted in each loop", taken == 0

    return figure


def checked_each_frame(program, *names):
    """A benchmark that fails as soon as a frame allocates."""

    def figure(r):
        for name in names:
            r.run(program, name)
        return "none", f"checked in every frame of {plural(len(names), 'benchmark')}", True

    return figure


VM_PROGRAMS = ("Sorting", "Hashing", "Orbits", "Queens", "Callbacks", "Projectiles", "Text", "Snapshots", "NameTable",
               "ScriptMachine", "ThinkFunctions", "FixedPoint")
NATIVE, INTERPRETED, COMPILED = 0, 1, 2
NODE = "Node.js"  # The same WebAssembly that the bytecode is made from, run by Node.js.


def vm_seconds(r, program, runner):
    return r.node_seconds(program) if runner == NODE else r.seconds("vm", f"Compute/{program}/{runner}")


def vm_times(r, runner):
    return [vm_seconds(r, program, runner) for program in VM_PROGRAMS]


def against_native(r, runner):
    """The geometric mean of the programs' times over their native times, and the program furthest behind."""
    ratios = dict(zip(VM_PROGRAMS, (t / n for t, n in zip(vm_times(r, runner), vm_times(r, NATIVE)))))
    slowest = max(ratios, key=ratios.get)
    return geometric_mean(ratios.values()), f"{len(ratios)} programs, slowest {slowest} at {multiple(ratios[slowest])}"


def compiled_against_native(r):
    ratio, slowest = against_native(r, COMPILED)
    return f"compiled {multiple(ratio)} g++ -O2", slowest, ratio <= 3


def interpreted_against_native(r):
    ratio, slowest = against_native(r, INTERPRETED)
    return f"interpreted {multiple(ratio)} g++ -O2", slowest, None


def node_against_native(r):
    ratio, slowest = against_native(r, NODE)
    return f"Node.js {multiple(ratio)} g++ -O2", slowest, None


def compiled_against_interpreter(r):
    speedup = geometric_mean([i / c for i, c in zip(vm_times(r, INTERPRETED), vm_times(r, COMPILED))])
    return f"{speedup:.1f}x as fast", "the interpreter, same programs", speedup >= 4


def wide_arithmetic(r):
    wide = r.seconds("vm", f"Compute/WideArithmetic/{COMPILED}")
    narrow = r.seconds("vm", f"Compute/NarrowArithmetic/{COMPILED}")
    native = r.seconds("vm", f"Compute/WideArithmetic/{NATIVE}")
    return (f"{wide / narrow:.1f}x ({duration(wide)})", f"32 bits {duration(narrow)}; {wide / native:.1f}x native",
            wide <= 20 * narrow)


def compile_time(r):
    small, large = r.seconds("vm", "LoadAndCompile/40"), r.seconds("vm", "LoadAndCompile/400")
    size = r.counter("vm", "LoadAndCompile/400", "instructions") / r.counter("vm", "LoadAndCompile/40", "instructions")
    return f"{large / small:.2f}x for {size:.1f}x the code", f"small image {duration(small)}", large <= 15 * small


def syscall(r):
    compiled = r.seconds("vm", f"ThousandSyscalls/{COMPILED}") / 1000
    interpreted = r.seconds("vm", f"ThousandSyscalls/{INTERPRETED}") / 1000
    native = r.seconds("vm", f"ThousandSyscalls/{NATIVE}") / 1000
    return (f"compiled {duration(compiled)}", f"interpreted {duration(interpreted)}, native {duration(native)}", None)


def sweep_scaling(r):
    small = r.seconds("collision", "Sweep/StepAmong100Brushes")
    large = r.seconds("collision", "Sweep/StepAmong10000Brushes")
    return f"{large / small:.2f}x ({duration(large)})", f"100 brushes {duration(small)}", large <= 3 * small


def server_share(r):
    frame = r.seconds("server", "ServerFrame/64")
    return f"{100 * frame / FRAME_SECONDS:.1f}% ({duration(frame)})", "a frame of 8 ms", frame <= FRAME_SECONDS / 4


def server_scaling(r):
    few, many = r.seconds("server", "ServerFrame/8"), r.seconds("server", "ServerFrame/64")
    return f"{many / few:.2f}x", f"8 clients {duration(few)}", many <= 9 * few


def snapshot_share(r):
    cost = r.seconds("client", "SnapshotToModule/256")
    met = cost <= FRAME_SECONDS / 50
    return f"{100 * cost / FRAME_SECONDS:.2f}% ({duration(cost)})", "a frame of 8 ms, 256 entities", met


def scene_share(r):
    name = "Frames/whole/map_times_visible:1"
    cost, triangles = r.seconds("renderer", name), r.counter("renderer", name, "triangles")
    return (f"{100 * cost / FRAME_SECONDS:.1f}% ({duration(cost)})", f"a frame of 8 ms, {triangles:.0f} triangles",
            cost <= FRAME_SECONDS / 4)


def hidden_geometry(r):
    seen = r.seconds("renderer", "Frames/whole/map_times_visible:1")
    larger = r.seconds("renderer", "Frames/whole/map_times_visible:10")
    return f"{larger / seen:.2f}x with 10x the map", f"visible part alone {duration(seen)}", larger <= 1.1 * seen


def png(r):
    cases = [f"{channels}/{grain}" for channels in (3, 4) for grain in (1, 8)]
    ratios = {case: r.seconds("renderer", f"PngByEngine/{case}") / r.seconds("renderer", f"PngByLibpng/{case}")
              for case in cases}
    worst = max(ratios, key=ratios.get)
    return (f"{ratios[worst]:.2f}x libpng at worst", "libpng, 4 kinds of 1024x1024 image", ratios[worst] <= 1.5)


def mixing(r):
    times = r.counter("sound", "Update_96Channels", "times_real_time")
    return f"{times:.0f}x real time", f"one update {duration(r.seconds('sound', 'Update_96Channels'))}", times >= 100


def travel_time(r):
    warm = r.seconds("botlib", "TravelTime_Warm")
    plain = r.seconds("botlib", "TravelTime_PlainSearch")
    return f"{plain / warm:.0f}x as fast ({duration(warm)})", f"plain search {duration(plain)}", plain >= 100 * warm


def cache_bound(r):
    share = r.counter("botlib", "TravelTime_CachesOverflowing/iterations:40000", "share_of_bound")
    return f"{share:.3f} of the bound at most", "12 MB, trimmed before and after each query", share <= 1


def film(r):
    engine = r.counter("client", "Film_Engine/real_time", "items_per_second")
    ffmpeg = r.counter("client", "Film_Ffmpeg/real_time", "items_per_second")
    return f"{engine / ffmpeg:.2f}x ffmpeg ({engine:.0f} frames/s)", f"ffmpeg {ffmpeg:.0f} frames/s", engine >= ffmpeg


def http_download(r):
    if r.download is None:
        raise Missing("http_download.py did not run") if r.downloadChosen else NotChosen()
    engine, curl = r.download["engine_seconds"], r.download["curl_seconds"]
    return f"{engine / curl:.2f}x curl ({duration(engine)})", f"curl {duration(curl)}", engine <= 2 * curl


def frames_while_downloading(r):
    if r.download is None:
        raise Missing("http_download.py did not run") if r.downloadChosen else NotChosen()
    rate = r.download["frames"] / r.download["engine_seconds"]
    if "longest_frame_msec" not in r.download:
        raise Missing("http_download.py gave no frame lengths")
    longest = r.download["longest_frame_msec"]
    return (f"{rate:.0f} frames/s, the longest {longest:.0f} ms", "com_maxfps 125",
            longest <= 2 * FRAME_SECONDS * 1000)


def skinning(r):
    """The cost of a vertex with the most vertexes against that with the fewest, for each skeletal format."""
    slowdowns = {}
    for kind in ("Mdr", "Iqm"):
        few = r.counter("renderer", f"BM_Skin{kind}/100", "items_per_second")
        many = r.counter("renderer", f"BM_Skin{kind}/800", "items_per_second")
        slowdowns[kind.upper()] = few / many
    worst = max(slowdowns, key=slowdowns.get)
    return (f"a vertex costs {slowdowns[worst]:.2f}x at 800 ({worst})", "the same at 100 vertexes",
            slowdowns[worst] <= 1.2)


def world_buffer(r):
    buffered = r.seconds("renderer", "StaticScene/buffer")
    plain = r.seconds("renderer", "StaticScene/client_arrays")
    met = buffered <= plain / 2
    return f"{buffered / plain:.2f} of r_vbo 0 ({duration(buffered)})", f"r_vbo 0 {duration(plain)}", met


def bot_cost(r, bots):
    """The share of a core that the bots add to an idle server: the library's, the game's and the server's for them."""
    idle = r.counter("app", "IdleDedicatedServer/iterations:1/manual_time", "core_%")
    return r.counter("app", f"BotsOnTheYard/{bots}/iterations:1/manual_time", "core_%") - idle


def bots_share(r):
    cost = bot_cost(r, 32)
    return f"at most {cost:.2f}% of a core", "the whole server, less an idle one", cost <= 10


def bots_scaling(r):
    few, many = bot_cost(r, 8), bot_cost(r, 32)
    return f"{many / few:.2f}x", f"8 bots {few:.2f}% of a core", many <= 5 * few


NETWORK_PACKETS = ["WriteBytes", "ReadBytes", "WriteEntities/Unchanged", "WriteEntities/Moved", "ChannelRoundTrip/200",
                   "ChannelRoundTrip/16380", "DatagramRoundTrip/100", "DatagramRoundTrip/1400",
                   "OutOfBandPacket/compressed:0", "OutOfBandPacket/compressed:1"]
SWEEPS = ["Sweep/StepAmong100Brushes", "Sweep/StepAmong10000Brushes", "Sweep/StepInTheYard",
          "Sweep/CapsuleStepInTheYard", "Sweep/ShotAcrossTheYard", "Sweep/StandingStill"]

# (what is measured, target, figure)
FIGURES = [
    ("idle dedicated server", "under 2% of a core", idle_server),
    ("frame limiter over 10 s", "within 0.5% of 125", frame_limiter),
    ("small zone blocks", "at most 3x malloc", zone_blocks),
    ("reading a deflated archive entry", "at least 0.85 of zlib", deflated_entry),
    ("start with 2000 archives, cached", "at least 3x as fast", cached_start),
    ("listing 10x the names, in an archive", "at most 15x as long", listing("archive")),
    ("listing 10x the names, in folders", "at most 15x as long", listing("loose")),
    ("writing bytes in bit mode", "at most 2x Huffman deflate", bit_mode("WriteBytes", "ZlibDeflate")),
    ("reading bytes in bit mode", "at most 2x Huffman inflate", bit_mode("ReadBytes", "ZlibInflate")),
    ("an unchanged entity in a snapshot", "at most 1/5 of a changed one", unchanged_entity),
    ("allocations per packet", "none", no_allocations("network", NETWORK_PACKETS, "allocations")),
    ("compiled bytecode, geometric mean", "at most 3x g++ -O2", compiled_against_native),
    ("interpreted bytecode, geometric mean", "reported", interpreted_against_native),
    ("the same WebAssembly in Node.js, geometric mean", "reported", node_against_native),
    ("compiled bytecode against the interpreter", "at least 4x as fast", compiled_against_interpreter),
    ("64-bit arithmetic, compiled", "at most 20x the same on 32 bits", wide_arithmetic),
    ("compiling a 10x larger image", "at most 15x as long", compile_time),
    ("a system call's round trip", "reported", syscall),
    ("a short box sweep among 100x the brushes", "at most 3x", sweep_scaling),
    ("allocations per trace", "none", no_allocations("collision", SWEEPS, "allocations")),
    ("server frame, 64 clients, 1000 entities", "at most 25% of 8 ms", server_share),
    ("server frame, 64 clients against 8", "at most 9x", server_scaling),
    ("allocations per server frame", "none", checked_each_frame("server", "ServerFrame/8", "ServerFrame/64")),
    ("full snapshot into the client module", "at most 2% of 8 ms", snapshot_share),
    ("allocations per client frame", "none",
     no_allocations("client", ["SnapshotToModule/256", "EmptyFrame"], "allocations", "zone_blocks")),
    ("scene of 50,000 triangles, 32 models", "at most 25% of 8 ms", scene_share),
    ("geometry outside the visible set", "almost nothing (10%)", hidden_geometry),
    ("PNG decoding", "at most 1.5x libpng", png),
    ("allocations per renderer frame", "none",
     checked_each_frame("renderer", "Frames/whole/map_times_visible:1", "Frames/whole/map_times_visible:10")),
    ("mixing 96 channels at 48 kHz", "at least 100x real time", mixing),
    ("allocations while mixing", "none", no_allocations("sound", ["Update_96Channels"], "allocations")),
    ("warm travel-time query", "at least 100x a plain search", travel_time),
    ("routing caches", "within their bound", cache_bound),
    ("allocations per route query and prediction", "none",
     no_allocations("botlib", ["TravelTime_Warm", "RouteForecast_Warm", "BoxTrace_TowardsAnotherArea",
                               "Prediction_RunningJump", "Prediction_RunWatchingAreas"], "allocations")),
    ("32 bots on yard, in the library", "at most 10% of a core", bots_share),
    ("32 bots against 8", "at most 5x", bots_scaling),
    ("512x512 film decoding", "at least as fast as ffmpeg", film),
    ("100 MB download over loopback HTTP", "at most 2x curl", http_download),
    ("frames during that download", "keep coming (none over 16 ms)", frames_while_downloading),
    ("large static scene, r_vbo 1", "at most half of r_vbo 0", world_buffer),
    ("skinning against vertexes", "linear (within 20%)", skinning),
]


def rows(results):
    for what, target, figure in FIGURES:
        try:
            measured, reference, met = figure(results)
            yield what, target, measured, reference, "-" if met is None else verdict(met)
        except NotChosen:
            continue
        except Missing as missing:
            yield what, target, str(missing), "", "not measured"
        except Failed as failure:
            yield what, target, str(failure), "", "NO"


VM_RUNNERS = (("native", NATIVE), ("Node.js", NODE), ("interpreted", INTERPRETED), ("compiled", COMPILED))


def vm_program_rows(results):
    """Each bytecode program's time per way of running it, and its multiple of native; then the geometric means."""
    def cell(program, runner):
        try:
            seconds = vm_seconds(results, program, runner)
            if runner == NATIVE:
                return duration(seconds)
            return f"{duration(seconds)} ({multiple(seconds / vm_seconds(results, program, NATIVE))})"
        except (Missing, Failed):
            return "not measured"

    def mean(runner):
        try:
            return "" if runner == NATIVE else multiple(against_native(results, runner)[0])
        except (Missing, Failed):
            return "not measured"

    for program in VM_PROGRAMS:
        yield program, *(cell(program, runner) for _, runner in VM_RUNNERS)
    yield "geometric mean", *(mean(runner) for _, runner in VM_RUNNERS)


def markdown(table):
    widths = [max(len(row[column]) for row in table) for column in range(len(table[0]))]
    lines = ["| " + " | ".join(cell.ljust(width) for cell, width in zip(row, widths)) + " |" for row in table]
    lines.insert(1, "|" + "|".join("-" * (width + 2) for width in widths) + "|")
    return "\n".join(lines)


def main():
    results = Results(sys.argv[1])
    header = ("figure", "target", "measured", "beside, in the same run", "met")
    table = [header, *rows(results)]
    if len(table) == 1:
        return print("No benchmark that the table needs has run.")
    print(markdown(table))
    if "vm" in results.programs:
        print("\nBytecode programs, the time of one call:\n")
        print(markdown([("program", *(name for name, _ in VM_RUNNERS)), *vm_program_rows(results)]))
    loads = [load for load in results.loads.values() if load]
    if loads:
        print(f"\nLoad average while the programs ran: {min(l[0] for l in loads):.1f} to {max(l[0] for l in loads):.1f}"
              f" over 1 minute, on {json_cpus(sys.argv[1])} processors.")
    if len(table) - 1 < len(FIGURES):
        print(f"{plural(len(FIGURES) - len(table) + 1, 'figure')} left out, as their programs were not run.")
    failed = sum(row[4] == "NO" for row in table)
    print(f"{plural(failed, 'figure')} missed." if failed else "Every measured figure is met.")


def json_cpus(folder):
    for path in Path(folder).glob("*_bench.json"):
        try:
            return json.loads(path.read_text())["context"]["num_cpus"]
        except (OSError, KeyError, json.JSONDecodeError):
            continue
    return "?"


main()
