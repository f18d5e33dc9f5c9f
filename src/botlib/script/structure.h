// Fills a record from a braced list of names and values, as a table of its fields directs:
//
//     constexpr fieldDef_t ITEM_FIELDS[] = {
//         {"name", offsetof(Item, name), FIELD_STRING},
//         {"mins", offsetof(Item, mins), FIELD_FLOAT | FIELD_ARRAY, 3},
//     };
//     constexpr structDef_t ITEM{sizeof(Item), ITEM_FIELDS};
//     ...
//     if (!Struct_ReadStructure(source, ITEM, MutableBytesOf(item))) return false;
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "base/bytes.h"
#include "botlib/script/precompiler.h"

/// A field's kind, which is the low byte of its type.
constexpr int FIELD_CHAR = 1;
constexpr int FIELD_INT = 2;  // Stored in 32 bits, but only the range of 16 is accepted.
constexpr int FIELD_FLOAT = 3;
constexpr int FIELD_STRING = 4;  // A `BotConfigText`.
constexpr int FIELD_STRUCT = 6;

/// The flags above it.
constexpr int FIELD_ARRAY = 0x100;  // Up to `arraySize` elements, in braces and separated by commas.
constexpr int FIELD_BOUNDED = 0x200;
constexpr int FIELD_UNSIGNED = 0x400;

struct structDef_t;

struct fieldDef_t {
    std::string_view name;
    std::size_t offset;
    int type;
    int arraySize = 0;
    float minimum = 0;
    float maximum = 0;
    const structDef_t* subStructure = nullptr;
};

struct structDef_t {
    std::size_t size;
    std::span<const fieldDef_t> fields;
};

/// Fields that the list leaves out keep their values. False after reporting an error, with the record partly filled.
[[nodiscard]] bool Struct_ReadStructure(precompSource_t& source, const structDef_t& definition, MutableBytes record);

/// Each reads one element of the field into the start of `destination`.
[[nodiscard]] bool Struct_ReadNumber(precompSource_t& source, const fieldDef_t& field, MutableBytes destination);
[[nodiscard]] bool Struct_ReadChar(precompSource_t& source, const fieldDef_t& field, MutableBytes destination);
