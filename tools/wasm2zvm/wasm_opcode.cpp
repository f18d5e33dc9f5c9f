/*
 * Finds the text format's name of an opcode for messages, by walking runs of names that stand for
 * consecutive numbers.
 */
#include "wasm2zvm/wasm_opcode.h"

#include <sstream>

#include "base/text.h"

namespace {

/// Consecutive opcodes and their names.
struct NameRun {
    int first;
    std::string_view names;
};

// A name left out within a run would shift the numbers of those after it, so each gap in the
// opcodes starts a new run.
constexpr NameRun NAME_RUNS[] = {
    {0x2B, "f64.load"},
    {0x39, "f64.store"},
    {0x3F, "memory.size memory.grow"},
    {0x44, "f64.const"},
    {0x61, "f64.eq f64.ne f64.lt f64.gt f64.le f64.ge"},
    {0x79, "i64.clz i64.ctz i64.popcnt"},
    {0x99, "f64.abs f64.neg f64.ceil f64.floor f64.trunc f64.nearest f64.sqrt"},
    {0xA0, "f64.add f64.sub f64.mul f64.div f64.min f64.max f64.copysign"},
    {0xAA, "i32.trunc_f64_s i32.trunc_f64_u"},
    {0xAE, "i64.trunc_f32_s i64.trunc_f32_u i64.trunc_f64_s i64.trunc_f64_u"},
    {0xB4, "f32.convert_i64_s f32.convert_i64_u f32.demote_f64 f64.convert_i32_s f64.convert_i32_u"},
    {0xB9, "f64.convert_i64_s f64.convert_i64_u f64.promote_f32"},
    {0xBD, "i64.reinterpret_f64"},
    {0xBF, "f64.reinterpret_i64 i32.extend8_s i32.extend16_s i64.extend8_s i64.extend16_s i64.extend32_s"},
};

}  // namespace

std::string NameOf(Wasm op) {
    const int wanted = static_cast<int>(op);
    // Number and names are copies that the walk uses up: for 0x40, memory.size goes by as 0x3F and
    // memory.grow matches.
    for (auto [number, names] : NAME_RUNS) {
        for (; !names.empty(); ++number) {
            const std::string_view name = TakeUntil(names, ' ');
            if (number == wanted) return std::string(name);
        }
    }
    // Numbers in no run are shown in hexadecimal, as in "opcode 0xfc".
    std::ostringstream text;
    text << "opcode 0x" << std::hex << wanted;
    return text.str();
}
