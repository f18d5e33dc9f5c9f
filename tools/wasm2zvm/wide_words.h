// 64-bit values as pairs of words, for the lowering of 64-bit instructions and the division procedures alike.
#pragma once

#include "wasm2zvm/procedure.h"

/// Each word in a form that is cheap to use several times.
WordPair Shared(Procedure& procedure, const WordPair& value);

WordPair SelectPair(Procedure& procedure, const Condition& condition, const WordPair& ifTrue, const WordPair& ifFalse);

/// The high word of the unsigned product of two words.
Expression HighProduct(Procedure& procedure, const Expression& a, const Expression& b);

/// The low 64 bits of the product.
WordPair Product(Procedure& procedure, const WordPair& a, const WordPair& b);

WordPair Sum(Procedure& procedure, const WordPair& a, const WordPair& b);
WordPair Difference(Procedure& procedure, const WordPair& a, const WordPair& b);

/// 1 when `a` is below `b`, unsigned, else 0.
Expression Below(Procedure& procedure, const WordPair& a, const WordPair& b);

/// `comparison` is one of the integer conditions, and has its 32-bit meaning.
Condition Compare(Procedure& procedure, vmOpcode_t comparison, const WordPair& a, const WordPair& b);
