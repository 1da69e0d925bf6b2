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

}  // namespace vermio
