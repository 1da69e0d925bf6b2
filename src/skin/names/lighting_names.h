// Element names of the lighting page, skin_R4_color_control.ini: the light
// switch and effect, the standard palette, the custom colour and the user
// colours.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "skin/names/numbered_names.h"

namespace vermio::names::lighting {

inline constexpr char kFile[] = "skin_R4_color_control.ini";

inline constexpr char kLight[] = "Light";
// The effects, one radio group, in the order of the effect the profile
// stores (0 = off).
inline constexpr std::array<const char*, 10> kEffects = {
    "EffectOff",   "EffectLightened", "EffectHeartBeat", "EffectFluid",  "EffectMarqee",
    "EffectBlink", "EffectReact",     "EffectDpi",       "EffectRipple", "EffectBreath"};
inline constexpr char kBreathSpeed[] = "Breath Speed";

// Colour source (one radio group) and the lamps that show it.
inline constexpr char kStandardColor[] = "Standard Color";
inline constexpr char kCustomColor[] = "Custom Color";
inline constexpr char kStandardColorLamp[] = "standard color";
inline constexpr char kCustomColorLamp[] = "custom color";

// The standard colours "[row][column]", kPaletteColumns to a row, in palette
// order: cell i is "[i / 7][i % 7]", "[0][0]" .. "[4][4]".
inline constexpr int kPaletteCells = 33;
inline constexpr int kPaletteColumns = 7;
inline std::string PaletteCell(int index) {
  return "[" + std::to_string(index / kPaletteColumns) + "][" +
         std::to_string(index % kPaletteColumns) + "]";
}

// The custom colour: the areas the colour panel and its bar cover, the
// channel sliders with their value elements (red, green, blue) and the
// swatch of the colour.
inline constexpr char kColorSelect[] = "color_select";
inline constexpr char kColorSelectBar[] = "color_select_bar";
inline constexpr std::array<const char*, 3> kChannelSliders = {"red", "green", "blue"};
inline constexpr std::array<const char*, 3> kChannelEdits = {"red_edit", "green_edit", "blue_edit"};
inline constexpr char kCurrentColor[] = "current color";

// The user colours "UserDef1" .. "UserDef9" (swatches, one radio group) and
// the button that stores the colour in one of them.
inline constexpr int kUserColours = 9;
inline constexpr char kUserColourPrefix[] = "UserDef";
inline std::string UserColour(int n) {
  return Numbered(kUserColourPrefix, n);
}
inline constexpr char kAppendToUser[] = "AppendToUser";

// Every name the program relies on in kFile.
inline std::vector<std::string> Names() {
  std::vector<std::string> names = {
      kLight,           kBreathSpeed, kStandardColor,  kCustomColor,  kStandardColorLamp,
      kCustomColorLamp, kColorSelect, kColorSelectBar, kCurrentColor, kAppendToUser};
  names.insert(names.end(), kEffects.begin(), kEffects.end());
  names.insert(names.end(), kChannelSliders.begin(), kChannelSliders.end());
  names.insert(names.end(), kChannelEdits.begin(), kChannelEdits.end());
  for (int i = 0; i < kPaletteCells; ++i) {
    names.push_back(PaletteCell(i));
  }
  Append(names, NumberedRange(kUserColourPrefix, 1, kUserColours));
  return names;
}

}  // namespace vermio::names::lighting
