// Small helpers for names and numbers that users type.
#pragma once

#include <optional>
#include <string_view>

namespace vermio {

// Equal when only the letter case of ASCII letters differs.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

// A whole decimal number, optionally negative, with nothing before or after
// it (no blanks, no '+'); nothing for anything else or a number out of range.
std::optional<long long> ParseDecimal(std::string_view text);

}  // namespace vermio
