// The constant expressions of "#if", "#elif" and the "eval" directives.
#pragma once

#include <optional>
#include <span>

#include "botlib/script/source.h"

/// Whether to compute in wrapping 32-bit integers or in floats. A double holds either result exactly.
enum class EvalMode { Integer, Float };

/// Evaluates the rest of the line. Like the others, it gives none after reporting an error.
std::optional<double> Precomp_Evaluate(precompSource_t& source, EvalMode mode);

/// Evaluates what follows in parentheses, over any number of lines.
std::optional<double> Precomp_DollarEvaluate(precompSource_t& source, EvalMode mode);

/// Evaluates tokens in which every define has been expanded.
std::optional<double> Precomp_EvaluateTokens(const precompSource_t& source, std::span<const scriptToken_t> tokens,
                                             EvalMode mode);
