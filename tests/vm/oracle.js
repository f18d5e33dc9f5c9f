// node oracle.js MODULE.wasm RESULTS.txt RECURSION.txt: writes "program seed checksum" for the checksums of
// fixtures/programs, and "depth result" for a deep recursion.
const fs = require("fs");

const CHECKSUM_PROGRAMS = 19;
const RECURSION = 100;
const RECURSION_DEPTH = 5000;
const [wasm, results, recursion] = process.argv.slice(2);
const { vmMain } = new WebAssembly.Instance(new WebAssembly.Module(fs.readFileSync(wasm)), { env: { syscall() {} } }).exports;

let lines = "";
for (let program = 0; program < CHECKSUM_PROGRAMS; ++program) {
    for (const seed of [1, -20240229, 90210]) lines += `${program} ${seed} ${vmMain(program, seed, 0, 0)}\n`;
}
fs.writeFileSync(results, lines);
fs.writeFileSync(recursion, `${RECURSION_DEPTH} ${vmMain(RECURSION, RECURSION_DEPTH, 0, 0)}\n`);
