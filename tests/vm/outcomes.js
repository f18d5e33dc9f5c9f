// node outcomes.js MODULE.wasm CASES.txt RESULTS.txt: for each line "call a b c" of the cases, writes the line and what
// vmMain returns, or "trap" where WebAssembly refuses the call.
const fs = require("fs");

const [wasm, cases, results] = process.argv.slice(2);
const { vmMain } = new WebAssembly.Instance(new WebAssembly.Module(fs.readFileSync(wasm)), { env: { syscall() {} } }).exports;

let lines = "";
for (const line of fs.readFileSync(cases, "utf8").split("\n").filter(Boolean)) {
    let result;
    try {
        result = vmMain(...line.split(" ").map(Number));
    } catch (error) {
        if (!(error instanceof WebAssembly.RuntimeError)) throw error;
        result = "trap";
    }
    lines += `${line} ${result}\n`;
}
fs.writeFileSync(results, lines);
