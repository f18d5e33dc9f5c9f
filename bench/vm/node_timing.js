// node node_timing.js MODULE.wasm VM_BENCH.json RESULTS.json: times under Node.js the entry calls that vm_bench timed
// in its Compute benchmarks, from the same WebAssembly and with the same seeds, and writes the seconds of one call.
const fs = require("fs");

const WARM_UP_SECONDS = 0.3;  // Long enough for the engine to compile the hot functions at its highest tier.
const BATCHES = 5;
const BATCH_SECONDS = 0.2;

const [wasm, bench, results] = process.argv.slice(2);
// The programs make no system calls: WebAssembly has the square root that the bytecode asks the engine for.
const compiled = new WebAssembly.Module(fs.readFileSync(wasm));
const { vmMain } = new WebAssembly.Instance(compiled, { env: { syscall() { return 0; } } }).exports;

const programs = new Map();
// With repetitions, Google Benchmark writes NaN for the spread of a counter that is 0, which JSON has no word for.
const report = JSON.parse(fs.readFileSync(bench, "utf8").replace(/\bNaN\b/g, "null"));
for (const run of report.benchmarks) {
    const name = /^Compute\/(\w+)\/0(\/repeats:\d+)?$/.exec(run.run_name);
    if (name && run.run_type !== "aggregate" && run.program !== undefined) programs.set(name[1], run.program);
}

const now = () => Number(process.hrtime.bigint()) / 1e9;

/// The seconds of one call, the median of a few batches.
function time(program) {
    let seed = 0;
    for (const end = now() + WARM_UP_SECONDS; now() < end;) vmMain(program, ++seed, 0, 0);
    seed = 0;
    const perCall = [];
    for (let batch = 0; batch < BATCHES; ++batch) {
        const start = now();
        let calls = 0;
        do {
            vmMain(program, ++seed, 0, 0);
            ++calls;
        } while (now() - start < BATCH_SECONDS);
        perCall.push((now() - start) / calls);
    }
    return perCall.sort((a, b) => a - b)[Math.floor(BATCHES / 2)];
}

const seconds = {};
for (const [name, program] of programs) seconds[name] = time(program);
fs.writeFileSync(results, JSON.stringify({ node: process.version, seconds }, null, 2) + "\n");
