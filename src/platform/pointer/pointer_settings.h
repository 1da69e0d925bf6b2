// The desktop's pointer settings that go with a profile.
//
// A profile carries the pointer speed, enhanced precision, double-click time
// and wheel lines that the desktop should use while the profile is applied.
// Applying them is the desktop's business; this interface is how the device
// link hands them over when it writes a profile.
#pragma once

#include <memory>

#include "model/pointer_values.h"

namespace vermio {

class PointerSettings {
 public:
  virtual ~PointerSettings() = default;
  virtual void Apply(const PointerValues& values) = 0;
};

// A PointerSettings that changes nothing, for the command-line tool and for
// desktops where the program cannot set the pointer.
std::unique_ptr<PointerSettings> MakeNullPointerSettings();

}  // namespace vermio
