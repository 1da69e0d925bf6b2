/*
 * Expands a compact table of functions into complete rows on the first CatalogueRow call, and
 * links the button menu to them. Entry i of kSources becomes row i, and kMenu refers to rows by
 * that index, so the order of kSources must not change without updating the menu. MenuEntryRow
 * turns a menu name into such an index, which CatalogueRow then turns into the row. The rows and
 * the menu are shared constants that stay in place for the whole run.
 */
#include "model/catalogue.h"

#include <initializer_list>

#include "base/log.h"

namespace vermio {

namespace {

// One function in the order used by kSources. The list of words does not own its elements; they
// last as long as the static table does, and copying an entry would not copy them. For a template
// row the words are ignored.
struct CatalogueSource {
  std::uint8_t category;
  std::uint8_t caption;
  std::uint8_t repeat;
  bool templateRow;  // word 0 holds an unplayed 10 ms delay, WordCount 0
  std::initializer_list<std::uint16_t> words;
};

// clang-format off
const CatalogueSource kSources[kCatalogueSize] = {
    {8, 7, 1, true, {}},                       //  0 Assign Macro (macro template)
    {4, 17, 0, true, {}},                      //  1 Keyboard keys (fire-key template)
    {2, 18, 0, true, {}},                      //  2 Mouse click (fire-click template)
    {3, 19, 0, true, {}},                      //  3 Combo Key (hot-key template)
    {0, 13, 0, false, {0x2001}},               //  4 Left Click
    {0, 14, 0, false, {0x2002}},               //  5 Right Click
    {0, 15, 0, false, {0x2004}},               //  6 Middle Button
    {0, 20, 0, false, {0x2008}},               //  7 Back
    {0, 21, 0, false, {0x2010}},               //  8 Forward
    {0, 16, 2, false, {0x2001, 0xC014, 0x6001, 0xC014}},  //  9 Double Click
    {0, 57, 0, false, {0x2080}},               // 10 Tilt wheel Left click
    {0, 58, 0, false, {0x2040}},               // 11 Tilt wheel Right click
    {0, 61, 0, false, {0x2001, 0x6001}},       // 12 Fire button
    {0, 59, 1, false, {0x2100}},               // 13 Scroll up
    {0, 60, 1, false, {0x2F00}},               // 14 Scroll down
    {5, 22, 0, false, {0x1183}},               // 15 Open player
    {5, 23, 0, false, {0x10B6}},               // 16 Pre Track
    {5, 24, 0, false, {0x10B5}},               // 17 Next Track
    {5, 25, 0, false, {0x10CD}},               // 18 Play / pause
    {5, 26, 0, false, {0x10B7}},               // 19 Stop
    {5, 27, 0, false, {0x10E2}},               // 20 Mute
    {5, 28, 0, false, {0x10E9}},               // 21 Volume+
    {5, 29, 0, false, {0x10EA}},               // 22 Volume-
    {6, 36, 0, false, {0x0100, 0x0006}},       // 23 Copy (Ctrl+C)
    {6, 37, 0, false, {0x0100, 0x001B}},       // 24 Cut (Ctrl+X)
    {6, 38, 0, false, {0x0100, 0x0011}},       // 25 New (Ctrl+N)
    {6, 39, 0, false, {0x0100, 0x0012}},       // 26 Open (Ctrl+O)
    {6, 40, 0, false, {0x0100, 0x0019}},       // 27 Paste (Ctrl+V)
    {6, 41, 0, false, {0x0100, 0x0013}},       // 28 Print (Ctrl+P)
    {6, 42, 0, false, {0x0100, 0x001C}},       // 29 Redo (Ctrl+Y)
    {6, 43, 0, false, {0x0100, 0x0016}},       // 30 Save (Ctrl+S)
    {6, 44, 0, false, {0x0100, 0x0004}},       // 31 Select All (Ctrl+A)
    {6, 45, 0, false, {0x0100, 0x001D}},       // 32 Undo (Ctrl+Z)
    {7, 49, 0, false, {0x0100, 0x0009}},       // 33 Find (Ctrl+F)
    {7, 46, 0, false, {0x1194}},               // 34 My computer
    {7, 47, 0, false, {0x1223}},               // 35 WWW Home
    {7, 48, 1, false, {0x0400, 0x003D, 0xC00A, 0x403D, 0x4400}},  // 36 Close windows (Alt+F4)
    {7, 50, 1, false, {0x0400, 0x002C, 0xC00A, 0x402C, 0x4400, 0xC00A, 0x001B, 0xC00A,
                       0x401B}},               // 37 Maximized (Alt+Space, X)
    {7, 51, 1, false, {0x0400, 0x002C, 0xC00A, 0x402C, 0x4400, 0xC00A, 0x0011, 0xC00A,
                       0x4011}},               // 38 Minimized (Alt+Space, N)
    {7, 52, 0, false, {0x0800, 0x0007}},       // 39 Show Desktop (Win+D)
    {7, 53, 0, false, {0x0800, 0x0015}},       // 40 Run (Win+R)
    {7, 63, 0, false, {0x1192}},               // 41 Calculator
    {7, 64, 0, false, {0x118A}},               // 42 Email
    {7, 65, 0, false, {0x122A}},               // 43 www Favorites
    {7, 66, 0, false, {0x1225}},               // 44 www Forward
    {7, 67, 0, false, {0x1224}},               // 45 www Back
    {7, 68, 0, false, {0x1226}},               // 46 www Stop
    {7, 69, 0, false, {0x1227}},               // 47 www Refresh
    {7, 70, 0, false, {0x1221}},               // 48 www Search
    {9, 30, 1, false, {0x3004}},               // 49 DPI Switch
    {9, 31, 1, false, {0x3005}},               // 50 DPI+
    {9, 32, 1, false, {0x3006}},               // 51 DPI-
    {9, 33, 1, false, {0x3001}},               // 52 Report rate cycle
    {9, 34, 1, false, {0x3002}},               // 53 Report rate +
    {9, 35, 1, false, {0x3003}},               // 54 Report rate -
    {9, 56, 1, false, {0x3007}},               // 55 Shift
    {7, 77, 1, false, {}},                     // 56 Button off
    {7, 62, 0, false, {0x0800}},               // 57 Windows key
    {9, 71, 1, false, {0x30C0}},               // 58 Open Driver
    {9, 73, 1, false, {0x30C1}},               // 59 Profile cycle
    {9, 74, 1, false, {0x30C2}},               // 60 Profile up
    {9, 75, 1, false, {0x30C3}},               // 61 Profile down
    {9, 76, 1, false, {0x3080}},               // 62 Assign a launch
};

// The last number is the row in kSources, or -1 for a heading, and the entries with a 1 before it
// belong to the nearest heading above. The second value repeats the row's own caption index,
// except for MacroManagement, which shows 54 where row 0 stores 7. Names can differ from captions:
// "Cancel" is Undo (row 32) and "Repeat" is Redo (row 29). Headings need not follow the row
// category either: "Search" stands under "Editor", but its row 33 has category 7, not 6. Rows 52
// to 54 have no entry.
const ButtonMenuEntry kMenu[] = {
    {"MultiMedia", 8, true, 0, -1},
    {"MediaCenter", 22, true, 1, 15},
    {"PreviousTrack", 23, true, 1, 16},
    {"NextTrack", 24, true, 1, 17},
    {"PlayPause", 25, true, 1, 18},
    {"Stop", 26, true, 1, 19},
    {"Mute", 27, true, 1, 20},
    {"VolInc", 28, true, 1, 21},
    {"VolDec", 29, true, 1, 22},
    {"Profile", 72, false, 0, -1},
    {"ProfileCycle", 73, true, 1, 59},
    {"ProfileUp", 74, true, 1, 60},
    {"ProfileDown", 75, true, 1, 61},
    {"Dpi", 9, true, 0, -1},
    {"DpiCycle", 30, true, 1, 49},
    {"DpiInc", 31, true, 1, 50},
    {"DpiDec", 32, true, 1, 51},
    {"Window", 12, true, 0, -1},
    {"Calculator", 63, true, 1, 41},
    {"Email", 64, true, 1, 42},
    {"Favorites", 65, true, 1, 43},
    {"WebForward", 66, true, 1, 44},
    {"WebBackward", 67, true, 1, 45},
    {"WebStop", 68, true, 1, 46},
    {"MyComputer", 46, true, 1, 34},
    {"WebRefresh", 69, true, 1, 47},
    {"ACHome", 47, true, 1, 35},
    {"WebSearch", 70, true, 1, 48},
    {"Desktop", 52, true, 1, 39},
    {"Execute", 53, true, 1, 40},
    {"CloseWindow", 48, true, 1, 36},
    {"Max", 50, true, 1, 37},
    {"Min", 51, true, 1, 38},
    {"Editor", 11, true, 0, -1},
    {"Cut", 37, true, 1, 24},
    {"Copy", 36, true, 1, 23},
    {"Paste", 40, true, 1, 27},
    {"Cancel", 45, true, 1, 32},
    {"Repeat", 42, true, 1, 29},
    {"SelectAll", 44, true, 1, 31},
    {"Search", 49, true, 1, 33},
    {"New", 38, true, 1, 25},
    {"Save", 43, true, 1, 30},
    {"Open", 39, true, 1, 26},
    {"Print", 41, true, 1, 28},
    {"MacroManagement", 54, true, 0, 0},
    {"MouseBtnLeft", 13, true, 0, 4},
    {"MouseBtnRight", 14, true, 0, 5},
    {"MouseBtnMid", 15, true, 0, 6},
    {"MouseBtnLDBClick", 16, true, 0, 9},
    {"KeyboardRepeat", 17, true, 0, 1},
    {"MouseBtnRepeat", 18, true, 0, 2},
    {"HotKey", 19, true, 0, 3},
    {"KeyDisabled", 77, true, 0, 56},
    {"MouseBtn5F", 21, true, 0, 8},
    {"MouseBtn4B", 20, true, 0, 7},
    {"ScrollUp", 59, false, 0, 13},
    {"ScrollDown", 60, false, 0, 14},
    {"TiltLeft", 57, false, 0, 10},
    {"TiltRight", 58, false, 0, 11},
    {"AssignLaunch", 76, false, 0, 62},
    {"FireButton", 61, true, 0, 12},
    {"WindowsKey", 62, true, 0, 57},
    {"Shift", 56, false, 0, 55},
    {"OpenDriver", 71, false, 0, 58},
};
// clang-format on

std::array<FunctionRow, kCatalogueSize> BuildCatalogue() {
  // The empty braces zero all the rows, so bytes and words that the loop does not write stay 0.
  std::array<FunctionRow, kCatalogueSize> rows{};
  for (int i = 0; i < kCatalogueSize; ++i) {
    const CatalogueSource& src = kSources[i];
    FunctionRow& row = rows[static_cast<std::size_t>(i)];
    row[kRowCategoryOffset] = src.category;
    row[kRowCaptionIndexOffset] = src.caption;
    row[kRowRepeatCountOffset] = src.repeat;
    // A template gets a word but a count of 0, so the delay is present in the row without being
    // counted. This differs from row 56, Button off, which also has count 0 but no word written at
    // all. The continue keeps the code below from replacing the count.
    if (src.templateRow) {
      row[kRowWordCountOffset] = 0;
      SetRowWord(row, 0, kWordDelay + 10);
      continue;
    }
    // The count is in words, not bytes, and must fit in one byte; the longest rows, 37 and 38,
    // have nine. Row 36 gets count 5 and fills words 0 to 4.
    row[kRowWordCountOffset] = static_cast<std::uint8_t>(src.words.size());
    // An initializer_list has no subscript operator, so the position is counted beside the loop.
    std::size_t j = 0;
    for (const std::uint16_t word : src.words) {
      SetRowWord(row, j++, word);
    }
  }
  return rows;
}

}  // namespace

// Returns a reference into the shared table for any index, so callers need no failure path; one
// that wants to alter a row must copy it first. The table is built once, when the first call
// reaches the static.
const FunctionRow& CatalogueRow(int index) {
  static const std::array<FunctionRow, kCatalogueSize> rows = BuildCatalogue();
  // Must run before the cast below, which would turn a negative index into a huge one. Thus -1,
  // which MenuEntryRow gives for a heading, ends at Button off, as does 63, one past the last row.
  // The message is logged before index is overwritten, so it shows the number that was asked for.
  if (index < 0 || index >= kCatalogueSize) {
    LogDebug(Format("catalogue row %d does not exist; using Button off", index));
    index = kRowButtonOff;
  }
  return rows[static_cast<std::size_t>(index)];
}

// A view of the static table, not a copy: it stays valid for the whole run and lists headings and
// functions in table order.
std::span<const ButtonMenuEntry> ButtonMenuEntries() {
  return kMenu;
}

// Compares names exactly, including case, and takes the first match: "DpiCycle" gives 49. Row 0 is
// a real result, for "MacroManagement", so callers must test for a negative value and not for
// zero.
int MenuEntryRow(std::string_view name) {
  for (const ButtonMenuEntry& entry : kMenu) {
    if (entry.name == name) {
      return entry.row;
    }
  }
  // An unknown name gives the same -1 as a heading such as "Dpi", so the result alone does not
  // tell the two apart.
  return -1;
}

}  // namespace vermio
