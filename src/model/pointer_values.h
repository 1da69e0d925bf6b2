// The desktop pointer settings a profile carries: pointer speed, enhanced
// precision, double-click time and wheel lines, which the desktop should use
// while the profile runs on the mouse.
#pragma once

#include <cstdint>

namespace vermio {

struct PointerValues {
  std::int32_t pointerSpeed = 10;  // 1..20
  bool enhancePointerPrecision = false;
  std::int32_t doubleClickTime = 550;  // ms; applied only when 200..900
  std::int32_t wheelScrollLines = 3;   // applied only when 1..11
  bool scrollOnePage = false;
};

// Pointer speed slider -5..5 <-> stored speed 1..20 (two speeds per step,
// the ends clamped).
std::int32_t PointerSpeedOfSlider(int value);
int SliderOfPointerSpeed(std::int32_t speed);
// Double-click slider 0..10 <-> stored time 200..900 ms (70 ms per step).
std::int32_t DoubleClickTimeOfSlider(int value);
int SliderOfDoubleClickTime(std::int32_t time);

}  // namespace vermio
