// The built-in button functions: 63 read-only function rows, the rows that a
// default profile assigns, and the button menu's entries with the row each
// leaf entry assigns.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "model/function_row.h"

namespace vermio {

constexpr int kCatalogueSize = 63;

// Rows with a meaning of their own.
constexpr int kRowMacroTemplate = 0;
constexpr int kRowFireKeyTemplate = 1;
constexpr int kRowFireClickTemplate = 2;
constexpr int kRowHotKeyTemplate = 3;
constexpr int kRowLeftClick = 4;
constexpr int kRowButtonOff = 56;

// The row at index 0..62.
const FunctionRow& CatalogueRow(int index);

// The catalogue row each of the eight buttons has in a default profile.
constexpr std::array<int, 8> DefaultButtonFunctions = {4, 5, 6, 7, 8, 56, 56, 49};

// One entry of the button menu, in menu order. Submenu headers have no row
// (-1); their leaves follow them with depth 1.
struct ButtonMenuEntry {
  std::string_view name;  // the entry's component name
  int captionIndex;
  bool visible;
  int depth;  // 0 = top level, 1 = inside the submenu above
  int row;    // catalogue row, or -1 for a submenu header
};

std::span<const ButtonMenuEntry> ButtonMenuEntries();

// The catalogue row that the named menu entry assigns, or -1 (unknown names
// and submenu headers).
int MenuEntryRow(std::string_view name);

}  // namespace vermio
