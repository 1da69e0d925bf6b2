// Element names of the button page, skin_R4_main_control.ini: the labels of
// the mouse buttons and their twins in the table of all buttons.
#pragma once

#include <string>
#include <vector>

#include "skin/names/numbered_names.h"

namespace vermio::names::buttons {

inline constexpr char kFile[] = "skin_R4_main_control.ini";

// "Btn1" .. "Btn8" are the labels of mouse buttons 1 .. 8, "Btn9" .. "Btn16"
// their functions on the shift layer. Each "BtnN" is linked with its twin
// "BtnExtN": both show the same caption and the same look.
inline constexpr int kButtonElements = 16;
inline constexpr char kButtonPrefix[] = "Btn";
inline constexpr char kTwinPrefix[] = "BtnExt";
// Element n, counted from 1.
inline std::string Button(int n) {
  return Numbered(kButtonPrefix, n);
}
inline std::string Twin(int n) {
  return Numbered(kTwinPrefix, n);
}

// Every name the program relies on in kFile.
inline std::vector<std::string> Names() {
  std::vector<std::string> names = NumberedRange(kButtonPrefix, 1, kButtonElements);
  Append(names, NumberedRange(kTwinPrefix, 1, kButtonElements));
  return names;
}

}  // namespace vermio::names::buttons
