// Rules as text. A condition governs the rest of its line, or a section in braces, which a drop may close:
//
//     ip * "203.0.113.*" date "2031-01-01" drop "Come back next year"
//     tld "XX" {
//         rate < 5000 drop
//         fname * "*bot*" drop
//     }
//     tld "YY" { name "Ann" drop }
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/filter/rule.h"

/// The rules of a whole file, which may have none. An error is printed with `name`, and gives no list at all.
std::optional<FilterList> Filter_ParseFile(std::string_view name, std::string_view text);

/// The rules of one line from the console, which must close the sections it opens; null after an error.
FilterList Filter_ParseCommand(std::string_view text);

/// A text that reads back as the same rules, without the deleted ones.
std::string Filter_ToText(const FilterNode* list);
