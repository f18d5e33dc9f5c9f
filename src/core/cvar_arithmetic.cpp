// The "varfunc" command. It works on a variable's integer and float readings side by side.

#include <cmath>
#include <cstdlib>

#include "base/number.h"
#include "base/text.h"
#include "core/command_args.h"
#include "core/cvar.h"
#include "core/cvar_commands.h"
#include "core/print.h"

namespace {

/// The integer is wide, so that no operation on two 32-bit values overflows before it is wrapped.
struct Number {
    // An operation works on both halves, and the caller picks one at the end: 7 divided by 2 is 3
    // here and 3.5 in the real half.
    int64_t integer = 0;
    float real = 0;
};

struct Function {
    std::string_view name;
    Number (*apply)(Number current, Number operand);
    // False for a function that ignores `current`, so that its variable need not exist yet.
    bool readsVariable;
};

Number Add(Number a, Number b) { return {a.integer + b.integer, a.real + b.real}; }
Number Subtract(Number a, Number b) { return {a.integer - b.integer, a.real - b.real}; }
Number Multiply(Number a, Number b) { return {a.integer * b.integer, a.real * b.real}; }

Number Divide(Number a, Number b) {
    // A zero divisor leaves the dividend as it was. Each half has its own test: 7 divided by an
    // operand with the halves 0 and 0.5 gives 7 and 14.
    return {b.integer != 0 ? a.integer / b.integer : a.integer, b.real != 0 ? a.real / b.real : a.real};
}

Number Remainder(Number a, Number b) {
    // A zero modulus changes nothing, which is also how "rand" without a modulus keeps its whole
    // number.
    if (b.integer == 0) return a;
    // The real half is reduced as an integer too, by the operand's integer half, so its fraction
    // is lost.
    return {a.integer % b.integer, static_cast<float>(SaturatingCast(a.real) % b.integer)};
}

// The angle is the operand, in radians, and the variable's current value plays no part.
Number Sine(Number, Number angle) { return {SaturatingCast(std::sin(angle.integer)), std::sin(angle.real)}; }
Number Cosine(Number, Number angle) { return {SaturatingCast(std::cos(angle.integer)), std::cos(angle.real)}; }

constexpr Function FUNCTIONS[]{
    {"add", Add, true},       {"sub", Subtract, true}, {"mul", Multiply, true}, {"div", Divide, true},
    {"mod", Remainder, true}, {"sin", Sine, false},    {"cos", Cosine, false},
};

// Reads a word as a variable's two values if it names one, and otherwise as a number. An empty
// word or "-" gives nothing, so "varfunc add x 1 - 10" sets an upper cap without a lower one.
std::optional<Number> Operand(int argument) {
    const std::string_view word = Cmd_Arg(argument);
    if (word.empty() || word == "-") return std::nullopt;
    const cvar_t* variable = Cvar_IsSecret(word) ? nullptr : Cvar_Find(word);  // Its result would show the secret.
    if (variable) return Number{variable->integer, variable->value};
    return Number{ParseInt(word), Zx_atofFinite(word)};
}

Number Calculate(const Function& function, Number current) {
    Number result = function.apply(current, Operand(3).value_or(Number{}));
    // Wrapped before the caps are applied, so they compare what a 32-bit integer would hold:
    // 2147483647 plus 1 is capped as -2147483648.
    result.integer = static_cast<int32_t>(result.integer);
    if (const auto low = Operand(4))
        result = {std::max(result.integer, low->integer), std::max(result.real, low->real)};
    // Applied last, so the upper cap wins when the two cross: with 10 as the lower and 5 as the
    // upper, the result is 5.
    if (const auto high = Operand(5)) {
        result = {std::min(result.integer, high->integer), std::min(result.real, high->real)};
    }
    return result;
}

Number Random() {
    const int drawn = std::rand() & 0x7FFF;  // The range that the generator has on Windows.
    const Number based = Add({drawn, static_cast<float>(drawn)}, Operand(3).value_or(Number{}));
    // The base is added before the remainder is taken: a draw of 12 with base 5 and modulus 10
    // gives 17, then 7.
    return Remainder(based, Operand(4).value_or(Number{}));
}

}  // namespace

void Cvar_Func_f() {
    if (Cmd_ArgCount() < 3) {
        return Com_Print(
            "usage: \n  \\varfunc <add|sub|mul|div|mod|sin|cos> <cvar> <value> [lo.cap] [hi.cap]\n"
            "  \\varfunc rand <cvar> [base] [modulus]\n");
    }
    const auto* function = std::ranges::find_if(
        FUNCTIONS, [](const Function& candidate) { return EqualsNoCase(candidate.name, Cmd_Arg(1)); });
    // "rand" has no row in the table, so `function` is then the end of the table and must not be
    // dereferenced. The tests below look at `isRandom` first for that reason.
    const bool isRandom = EqualsNoCase(Cmd_Arg(1), "rand");
    if (function == std::end(FUNCTIONS) && !isRandom)
        return Com_Print("%s: unknown function %s\n", Cmd_Arg(0), Cmd_Arg(1));

    const std::string_view name = Cmd_Arg(2);
    const cvar_t* variable = Cvar_Find(name);
    if (variable && ((variable->flags & (CVAR_RESTRICTED | CVAR_ROM | CVAR_WRITE_PROTECT)) ||
                     Cvar_IsProtectedFromSource(*variable))) {
        return Com_Print("Cvar '%s' is write-protected.\n", name);
    }
    if (!variable && !isRandom && function->readsVariable) return Com_Print("Cvar '%s' does not exist.\n", name);

    const Number result = isRandom ? Random() : Calculate(*function, {Cvar_IntByName(name), Cvar_FloatByName(name)});
    // Only an existing variable with an integer rule gets the integer half. Any other, a new one
    // included, gets the real half.
    const bool wantsInteger = variable && variable->validate == CVAL_INT_RANGE;
    Cvar_UserSet(
        name, wantsInteger ? Formatted<64>("%i", static_cast<int32_t>(result.integer)) : Cvar_NumberText(result.real));
}
