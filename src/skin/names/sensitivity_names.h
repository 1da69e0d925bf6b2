// Element names of the sensitivity page, skin_sensitivity.ini: DPI stages,
// report rate, axis sensitivity and the desktop pointer settings.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "skin/names/numbered_names.h"

namespace vermio::names::sensitivity {

inline constexpr char kFile[] = "skin_sensitivity.ini";

// DPI stage k, counted from 1: "ModeK" chooses it (one radio group),
// "DPICheckK" switches it on, the slider "DPIK" sets its DPI and the caption
// "DPIK Label" shows it. Only the first kStagesWithSlider stages have a slider
// and a caption, and the default set offers only those; other skins may also
// offer "Mode4" .. "Mode6" and "DPICheck4" .. "DPICheck6", so the program asks
// for those as optional elements.
inline constexpr int kStagesWithSlider = 3;
inline constexpr char kModePrefix[] = "Mode";
inline constexpr char kDpiCheckPrefix[] = "DPICheck";
inline constexpr char kDpiSliderPrefix[] = "DPI";
inline constexpr char kDpiLabelSuffix[] = " Label";
inline std::string Mode(int k) {
  return Numbered(kModePrefix, k);
}
inline std::string DpiCheck(int k) {
  return Numbered(kDpiCheckPrefix, k);
}
inline std::string DpiSlider(int k) {
  return Numbered(kDpiSliderPrefix, k);
}
inline std::string DpiLabel(int k) {
  return Numbered(kDpiSliderPrefix, k, kDpiLabelSuffix);
}

// Report rate, one radio group.
inline constexpr char k125Hz[] = "125Hz";
inline constexpr char k250Hz[] = "250Hz";
inline constexpr char k500Hz[] = "500Hz";
inline constexpr char k1000Hz[] = "1000Hz";

// Axis sensitivity: separate X and Y, and the sliders of X, Y and both.
inline constexpr char kCheckAxisControl[] = "Check Axis Control";
inline constexpr char kSpinXAxis[] = "Spin X Axis";
inline constexpr char kSpinYAxis[] = "Spin Y Axis";
inline constexpr char kSpinXYAxis[] = "Spin XY Axis";

// Desktop pointer: each slider has its value element beside it.
inline constexpr char kEnhancePointerPrecision[] = "Enhance pointer precision";
inline constexpr char kSliderPointerSpeed[] = "Slider Pointer Speed";
inline constexpr char kSpinPointerSpeed[] = "Spin Pointer Speed";
inline constexpr char kDoubleClickTester[] = "Double Click Tester";
inline constexpr char kSpinDoubleClickSpeed[] = "Spin Double Click Speed";
// The wheel scrolls one screen or a number of lines (one radio group).
inline constexpr char kRadioOnePage[] = "Radio one page";
inline constexpr char kRadioScrollLines[] = "Radio scrollspeed_ON_OFF";
inline constexpr char kScrollSpeed[] = "Scroll speed";
inline constexpr char kSpinScrollSpeed[] = "Spin scroll speed";

// Every name the program relies on in kFile.
inline std::vector<std::string> Names() {
  std::vector<std::string> names = {k125Hz,
                                    k250Hz,
                                    k500Hz,
                                    k1000Hz,
                                    kCheckAxisControl,
                                    kSpinXAxis,
                                    kSpinYAxis,
                                    kSpinXYAxis,
                                    kEnhancePointerPrecision,
                                    kSliderPointerSpeed,
                                    kSpinPointerSpeed,
                                    kDoubleClickTester,
                                    kSpinDoubleClickSpeed,
                                    kRadioOnePage,
                                    kRadioScrollLines,
                                    kScrollSpeed,
                                    kSpinScrollSpeed};
  for (int k = 1; k <= kStagesWithSlider; ++k) {
    Append(names, {Mode(k), DpiCheck(k), DpiSlider(k), DpiLabel(k)});
  }
  return names;
}

}  // namespace vermio::names::sensitivity
