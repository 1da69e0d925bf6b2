/*
 * Turns the text of the colour file into lines and slot values, and back. Parsing splits the text,
 * reads a number from each slot's line and hands it to SetUserColour, which rewrites the line in
 * its normal form and stores the value, so both fields agree afterwards. Saving writes the lines
 * alone, so a changed value reaches the file only if its line changed with it.
 */
#include "model/custom_colours.h"

#include <cctype>
#include <optional>

#include "base/file_io.h"
#include "base/log.h"

namespace vermio {

namespace {

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    // CR LF counts as one break, and any other break is one character. Blank lines are kept as
    // empty strings, so later lines stay at their slot's index.
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a hexadecimal number the way a scanf "%X" conversion does: leading
// blanks, an optional sign, an optional 0x prefix, then at least one digit.
// Values past 32 bits saturate.
std::optional<ColourValue> ParseHex(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  // The prefix is skipped only when a digit follows it; a bare "0x" therefore reads as the number
  // 0 and not as unreadable.
  if (i + 2 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X') &&
      HexDigit(s[i + 2]) >= 0) {
    i += 2;
  }
  if (i >= s.size() || HexDigit(s[i]) < 0) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (; i < s.size() && HexDigit(s[i]) >= 0; ++i) {
    value = value * 16 + static_cast<std::uint64_t>(HexDigit(s[i]));
    // Capping inside the loop keeps the next multiplication far below 64 bits, however many digits
    // follow.
    if (value > 0xFFFFFFFFu) value = 0xFFFFFFFFu;
  }
  const auto result = static_cast<ColourValue>(value);
  // A minus sign wraps around in 32 bits, so "-1" gives 0xFFFFFFFF, the mark of an empty slot.
  return negative ? static_cast<ColourValue>(0u - result) : result;
}

std::string SlotName(int slot) {
  return std::string("Color") + static_cast<char>('A' + slot);
}

// A line "NAME=HEX" gives a colour only when NAME is exactly the slot's name.
ColourValue ParseSlotLine(std::string_view line, int slot) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos || eq == 0 || line.substr(0, eq) != SlotName(slot)) {
    return kEmptyUserColour;
  }
  return ParseHex(line.substr(eq + 1)).value_or(kEmptyUserColour);
}

}  // namespace

void ParseCustomColours(CustomColours& colours, std::string_view text) {
  colours.CustomColourList = SplitLines(text);
  // Slots are filled in ascending order because SetUserColour appends a missing line at the end:
  // after a two-line file, slot 2 lands at index 2.
  for (int slot = 0; slot < kUserColourSlots; ++slot) {
    ColourValue value = kEmptyUserColour;
    if (static_cast<std::size_t>(slot) < colours.CustomColourList.size()) {
      value = ParseSlotLine(colours.CustomColourList[static_cast<std::size_t>(slot)], slot);
    }
    SetUserColour(colours, slot, value);
  }
}

std::string SerializeCustomColours(const CustomColours& colours) {
  std::string text;
  for (const std::string& line : colours.CustomColourList) {
    text += line;
    text += "\r\n";
  }
  return text;
}

void LoadCustomColours(CustomColours& colours, const std::filesystem::path& path) {
  const std::optional<std::string> text = ReadFileText(path);
  if (!text) {
    LogDebug(Format("no custom colour file at %s; all user colours empty", path.string().c_str()));
  }
  // A missing file is parsed as empty text, which still creates all sixteen lines.
  ParseCustomColours(colours, text.value_or(std::string()));
}

bool SaveCustomColours(const CustomColours& colours, const std::filesystem::path& path) {
  return WriteFileAtomic(path, std::string_view(SerializeCustomColours(colours)));
}

void SetUserColour(CustomColours& colours, int slot, ColourValue value) {
  if (slot < 0 || slot >= kUserColourSlots) {
    return;
  }
  std::string line = Format("Color%c=%06X", static_cast<char>('A' + slot), value);
  const auto index = static_cast<std::size_t>(slot);
  if (index < colours.CustomColourList.size()) {
    colours.CustomColourList[index] = std::move(line);
  } else {
    colours.CustomColourList.push_back(std::move(line));
  }
  colours.UserColours[index] = value;
}

ColourValue UserColour(const CustomColours& colours, int slot) {
  if (slot < 0 || slot >= kUserColourSlots) {
    return 0;
  }
  const ColourValue value = colours.UserColours[static_cast<std::size_t>(slot)];
  // An empty slot and stored black both come back as 0 here; the stored values still tell them
  // apart.
  return value == kEmptyUserColour ? 0 : value;
}

int FindUserColour(const CustomColours& colours, ColourValue value) {
  for (int slot = 0; slot < kOfferedUserColourSlots; ++slot) {
    if (colours.UserColours[static_cast<std::size_t>(slot)] == value) {
      return slot;
    }
  }
  return -1;
}

int FirstFreeUserColour(const CustomColours& colours) {
  // The empty mark is an ordinary stored value, so the search finds it. Before the first load the
  // slots hold 0, and the result is -1.
  return FindUserColour(colours, kEmptyUserColour);
}

}  // namespace vermio
