// Names of numbered element families ("Btn1" .. "Btn16", "Profile 1 name"):
// a prefix, the number in decimal, and for some families a suffix. The names
// headers build their families with these, so that the program, the skin
// generator and the tests spell a family's members the same way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vermio::names {

// prefix + number + suffix: ("Btn", 3) gives "Btn3".
inline std::string Numbered(std::string_view prefix, int number, std::string_view suffix = {}) {
  std::string name(prefix);
  name += std::to_string(number);
  name += suffix;
  return name;
}

// Numbered(prefix, first, suffix) .. Numbered(prefix, last, suffix).
inline std::vector<std::string> NumberedRange(std::string_view prefix, int first, int last,
                                              std::string_view suffix = {}) {
  std::vector<std::string> names;
  for (int i = first; i <= last; ++i) {
    names.push_back(Numbered(prefix, i, suffix));
  }
  return names;
}

// Appends more to names.
inline void Append(std::vector<std::string>& names, const std::vector<std::string>& more) {
  names.insert(names.end(), more.begin(), more.end());
}

}  // namespace vermio::names
