/*
 * Parses script tokens into a memory record, steered by a table of field definitions.
 * Struct_ReadStructure looks up each name in the table and hands the value to ReadElement,
 * directly or through ReadArray; ReadElement picks the reader for the field's kind and comes back
 * to Struct_ReadStructure for nested records. The readers share one token source, so their order
 * of reading is the order of the script. A failure travels up through the callers as false.
 */
#include "botlib/script/structure.h"

#include <algorithm>

#include "api/botlib_ai.h"
#include "base/text.h"

namespace {

constexpr int KindOf(const fieldDef_t& field) { return field.type & 0xFF; }

struct SignedNumber {
    scriptToken_t token;
    bool negative = false;

    // Widening to 64 bits comes before the minus, because the token's value is an unsigned 32-bit
    // one: 5 becomes -5 here rather than wrapping to 4294967291.
    int64_t integer() const { return negative ? -int64_t{token.intValue} : int64_t{token.intValue}; }
    float real() const { return negative ? -token.floatValue : token.floatValue; }
};

std::optional<SignedNumber> ReadSignedNumber(precompSource_t& source, const fieldDef_t& field) {
    auto token = Precomp_ExpectAnyToken(source);
    // Any punctuation counts as a minus until the checks below have ruled out the others. A second
    // sign fails, since the token after the minus must be a number.
    const bool negative = token && token->type == TOKEN_PUNCTUATION;
    if (negative) {
        if (field.type & FIELD_UNSIGNED) return Precomp_Error(source, "expected unsigned value, found %s", token->text);
        if (token->punctuation() != PUNCT_MINUS) return Precomp_Error(source, "unexpected punctuation %s", token->text);
        token = Precomp_ExpectAnyToken(source);
    }
    if (!token) return std::nullopt;
    if (token->type != TOKEN_NUMBER) return Precomp_Error(source, "expected number, found %s", token->text);
    return SignedNumber{std::move(*token), negative};
}

bool StoreFloat(const precompSource_t& source, const fieldDef_t& field, const SignedNumber& number,
                MutableBytes destination) {
    // A float field also takes a whole number, so 5 is stored as 5.0.
    const float value = number.token.isFloat() ? number.real() : static_cast<float>(number.integer());
    if ((field.type & FIELD_BOUNDED) && (value < field.minimum || value > field.maximum)) {
        if (number.token.isFloat())
            return Precomp_Error(source, "float out of range [%f, %f]", field.minimum, field.maximum);
        return Precomp_Error(source, "value %ld out of range [%f, %f]", number.integer(), field.minimum, field.maximum);
    }
    ByteWriter(destination).f32(value);
    return true;
}

bool IsIntegerInRange(const precompSource_t& source, const fieldDef_t& field, int64_t value, int bits) {
    // The range starts as that of an integer of this width: 8 bits give -128 to 127, or 0 to 255
    // with FIELD_UNSIGNED. Bounds can narrow it but not widen it, so a maximum of 300 on an
    // unsigned 8-bit field still leaves 255.
    int lowest = field.type & FIELD_UNSIGNED ? 0 : -(1 << (bits - 1));
    int highest = lowest + (1 << bits) - 1;
    if (field.type & FIELD_BOUNDED) {
        lowest = std::max(lowest, SaturatingCast(field.minimum));
        highest = std::min(highest, SaturatingCast(field.maximum));
    }
    if (value < lowest || value > highest) {
        return Precomp_Error(source, "value %ld out of range [%ld, %ld]", value, lowest, highest);
    }
    return true;
}

bool ReadString(precompSource_t& source, MutableBytes destination) {
    const auto text = Precomp_ExpectString(source);
    if (text) ByteWriter(destination).write(BotConfigText(*text));
    return text.has_value();
}

std::size_t ElementSize(const fieldDef_t& field) {
    switch (KindOf(field)) {
        case FIELD_CHAR: return sizeof(char);
        case FIELD_STRING: return sizeof(BotConfigText);
        // A missing sub structure gives size 0, so ReadElement takes an empty span and gets as far
        // as reporting the error.
        case FIELD_STRUCT: return field.subStructure ? field.subStructure->size : 0;
        default: return sizeof(int32_t);
    }
}

bool ReadElement(precompSource_t& source, const fieldDef_t& field, int index, MutableBytes record) {
    // Elements lie back to back from the field's offset: element 2 of a float array at offset 16
    // starts at 16 + 2 * 4 = 24.
    const MutableBytes element = record.subspan(field.offset + index * ElementSize(field), ElementSize(field));
    switch (KindOf(field)) {
        case FIELD_CHAR: return Struct_ReadChar(source, field, element);
        case FIELD_STRING: return ReadString(source, element);
        case FIELD_STRUCT:
            if (!field.subStructure) return Precomp_Error(source, "BUG: no sub structure defined");
            return Struct_ReadStructure(source, *field.subStructure, element);
        default: return Struct_ReadNumber(source, field, element);
    }
}

/// A comma after the last possible element ends the array too, and leaves its "}" to end the record.
bool ReadArray(precompSource_t& source, const fieldDef_t& field, MutableBytes record) {
    if (!Precomp_ExpectTokenString(source, "{")) return false;
    // The check before each element accepts an empty list and a trailing comma: in "{1, 2,}" it
    // meets the brace at index 2. Without that comma the brace is met as a separator instead.
    for (int index = 0; index < field.arraySize && !Precomp_CheckTokenString(source, "}"); ++index) {
        if (!ReadElement(source, field, index, record)) return false;
        const auto separator = Precomp_ExpectAnyToken(source);
        if (!separator) return false;
        if (separator->text == "}") break;
        if (separator->text != ",") return Precomp_Error(source, "expected a comma, found %s", separator->text);
    }
    return true;
}

}  // namespace

bool Struct_ReadNumber(precompSource_t& source, const fieldDef_t& field, MutableBytes destination) {
    const auto number = ReadSignedNumber(source, field);
    if (!number) return false;
    if (KindOf(field) == FIELD_FLOAT) return StoreFloat(source, field, *number, destination);
    if (number->token.isFloat()) return Precomp_Error(source, "unexpected float");

    const int64_t value = number->integer();
    if (KindOf(field) == FIELD_CHAR) {
        if (!IsIntegerInRange(source, field, value, 8)) return false;
        // A negative char keeps its two's complement byte: -1 is stored as 0xFF.
        ByteWriter(destination).u8(static_cast<uint8_t>(value));
    } else if (KindOf(field) == FIELD_INT) {
        if (!IsIntegerInRange(source, field, value, 16)) return false;
        ByteWriter(destination).i32(static_cast<int32_t>(value));
    }
    return true;
}

bool Struct_ReadChar(precompSource_t& source, const fieldDef_t& field, MutableBytes destination) {
    const auto token = Precomp_ExpectAnyToken(source);
    if (!token) return false;
    if (token->type != TOKEN_LITERAL) {
        // The token may be a minus or the number itself, so it goes back for Struct_ReadNumber to
        // read from the start.
        Precomp_UnreadLastToken(source);
        return Struct_ReadNumber(source, field, destination);
    }
    ByteWriter(destination).write(CharAt(Lex_StripSingleQuotes(token->text), 0));
    return true;
}

bool Struct_ReadStructure(precompSource_t& source, const structDef_t& definition, MutableBytes record) {
    if (!Precomp_ExpectTokenString(source, "{")) return false;
    while (const auto key = Precomp_ExpectAnyToken(source)) {
        if (key->text == "}") return true;
        // The match is exact, including case. A name given twice is read twice, and the later
        // value overwrites the earlier.
        const auto field = std::ranges::find(definition.fields, key->text, &fieldDef_t::name);
        if (field == definition.fields.end()) return Precomp_Error(source, "unknown structure field %s", key->text);
        const bool isArray = field->type & FIELD_ARRAY;
        if (!(isArray ? ReadArray(source, *field, record) : ReadElement(source, *field, 0, record))) return false;
    }
    // No token could be read before the closing brace.
    return false;
}
