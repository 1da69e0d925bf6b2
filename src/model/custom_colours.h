// The user's own colours, kept in the text file "customDefineColor.txt".
//
// One line per slot, "ColorA=0000FF" .. "ColorP=...", the value an upper-case
// hexadecimal colour 0x00BBGGRR of at least six digits; an empty slot is
// written as FFFFFFFF. Lines ending in CR LF. Lines past the sixteenth are not
// ours and are written back unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model/colours.h"

namespace vermio {

constexpr char kCustomColourFileName[] = "customDefineColor.txt";
constexpr int kUserColourSlots = 16;
// Only the first nine slots are offered on the lighting page.
constexpr int kOfferedUserColourSlots = 9;
constexpr ColourValue kEmptyUserColour = 0xFFFFFFFF;

struct CustomColours {
  // The file's lines; after a load, line i describes slot i for i = 0..15.
  std::vector<std::string> CustomColourList;
  // kEmptyUserColour marks an empty slot; every slot is 0 until the first load.
  std::array<ColourValue, kUserColourSlots> UserColours{};
};

// Fills both fields from the file's text (any bytes; lines split at CR LF,
// LF or CR). A missing or misnamed line, or one without a readable number,
// leaves its slot empty.
void ParseCustomColours(CustomColours& colours, std::string_view text);

// The file's text: every line of CustomColourList followed by CR LF.
std::string SerializeCustomColours(const CustomColours& colours);

// Reads the file; a missing file gives sixteen empty slots.
void LoadCustomColours(CustomColours& colours, const std::filesystem::path& path);

// Replaces the file with CustomColourList. The folder must exist.
[[nodiscard]] bool SaveCustomColours(const CustomColours& colours,
                                     const std::filesystem::path& path);

// Stores value in slot 0..15 and rewrites that slot's line; other slots are ignored.
void SetUserColour(CustomColours& colours, int slot, ColourValue value);

// The slot's colour; 0 for an empty slot or a slot outside 0..15.
ColourValue UserColour(const CustomColours& colours, int slot);

// The first offered slot (0..8) holding exactly value, or -1.
int FindUserColour(const CustomColours& colours, ColourValue value);

// The first empty offered slot (0..8), or -1.
int FirstFreeUserColour(const CustomColours& colours);

}  // namespace vermio
