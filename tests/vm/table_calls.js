// node table_calls.js MODULE.wasm RESULTS.txt: writes "call slot argument 0 result" for calls through the function table
// of fixtures/programs/table_calls.cpp, with "trap" for the result of a call that WebAssembly refuses.
const fs = require("fs");

const TYPES = 6;
const ARGUMENT = 11;
const [wasm, results] = process.argv.slice(2);
const { vmMain } = new WebAssembly.Instance(new WebAssembly.Module(fs.readFileSync(wasm)), { env: { syscall() {} } }).exports;

const slots = Array.from({ length: vmMain(0, -1, 0, 0) }, (_, f) => vmMain(0, f, 0, 0));
const end = Math.max(...slots) + 1;
// The empty slot 0, the slots past the end, and slots whose offsets in bytes wrap around onto those of functions.
slots.push(0, end, end + 1, 0x40000000 + slots[0], (0x80000000 + slots[1]) | 0, 0xC0000000 | 0, -1, 0x7fffffff);

let lines = "";
for (const slot of slots) {
    for (let type = 1; type <= TYPES; ++type) {
        let result;
        try {
            result = vmMain(type, slot, ARGUMENT, 0);
        } catch (error) {
            if (!(error instanceof WebAssembly.RuntimeError)) throw error;
            result = "trap";
        }
        lines += `${type} ${slot} ${ARGUMENT} 0 ${result}\n`;
    }
}
fs.writeFileSync(results, lines);
