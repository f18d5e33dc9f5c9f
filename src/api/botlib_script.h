// The tokens that modules get when they read their own files through the bot library's precompiler.
#pragma once

#include <cstdint>

#include "base/fixed_string.h"

/// The size of a token's text, with its terminator.
constexpr int MAX_TOKEN = 1024;

enum scriptTokenType_t : int32_t {
    TOKEN_NONE,
    TOKEN_STRING,   // In double quotes.
    TOKEN_LITERAL,  // In single quotes.
    TOKEN_NUMBER,
    TOKEN_NAME,
    TOKEN_PUNCTUATION,
};

/// The bits of a number's subtype.
constexpr int32_t NUMBER_DECIMAL = 0x8;
constexpr int32_t NUMBER_HEX = 0x100;
constexpr int32_t NUMBER_OCTAL = 0x200;
constexpr int32_t NUMBER_BINARY = 0x400;
constexpr int32_t NUMBER_FLOAT = 0x800;
constexpr int32_t NUMBER_INTEGER = 0x1000;
constexpr int32_t NUMBER_LONG = 0x2000;
constexpr int32_t NUMBER_UNSIGNED = 0x4000;

struct precomp_token_t {
    scriptTokenType_t type;
    int32_t subtype;  // A number's bits, a punctuation's number, or else the length of the text with its quotes.
    int32_t intValue;
    float floatValue;
    FixedString<MAX_TOKEN> text;  // A string comes without its quotes.
};
static_assert(sizeof(precomp_token_t) == 1040);
