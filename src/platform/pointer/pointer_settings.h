// The desktop's pointer settings that go with a profile.
//
// A profile carries the pointer speed, enhanced precision, double-click time
// and wheel lines that the desktop should use while the profile is applied.
// Applying them is the desktop's business; this interface is how the model
// hands them over.
#pragma once

#include <cstdint>
#include <memory>

namespace vermio {

struct PointerValues {
  std::int32_t pointerSpeed = 10;  // 1..20
  bool enhancePointerPrecision = false;
  std::int32_t doubleClickTime = 550;  // ms; applied only when 200..900
  std::int32_t wheelScrollLines = 3;   // applied only when 1..11
  bool scrollOnePage = false;
};

class PointerSettings {
 public:
  virtual ~PointerSettings() = default;
  virtual void Apply(const PointerValues& values) = 0;
};

// A PointerSettings that changes nothing, for the command-line tool and for
// desktops where the program cannot set the pointer.
std::unique_ptr<PointerSettings> MakeNullPointerSettings();

}  // namespace vermio
