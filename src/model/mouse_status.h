// What the mouse's status report says, as every front door gives it: the
// report rate and DPI stage it runs, and its DPI table.
#pragma once

#include <array>

#include "model/profile_record.h"

namespace vermio {

// The DPI values of the mouse's nine DPI table entries.
using DpiTable = std::array<int, kDpiStageCount>;

struct MouseStatus {
  int reportRate = 0;  // Hz
  int dpiStage = 1;    // 1..9
  DpiTable dpiTable{};
};

}  // namespace vermio
