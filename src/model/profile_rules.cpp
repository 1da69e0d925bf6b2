/*
 * Answers whether a profile holds a Left Click slot and changes its axis sensitivities, going
 * through the record's views and accessors.
 */
#include "model/profile_rules.h"

#include "model/function_row.h"
#include "model/slot_record.h"

namespace vermio {

namespace {

bool SlotIsLeftClick(const ProfileRecord& record, int button, int layer) {
  return RowCaptionIndex(SlotRow(ProfileSlot(record, button, layer))) == kCaptionLeftClick;
}

}  // namespace

bool HasLeftClick(const ProfileRecord& record) {
  // No slot has button -1, so none is left out of the search.
  return HasLeftClickBesides(record, -1, -1);
}

bool HasLeftClickBesides(const ProfileRecord& record, int button, int layer) {
  for (int b = 0; b < kButtonCount; ++b) {
    for (int l = 0; l < kLayerCount; ++l) {
      if ((b != button || l != layer) && SlotIsLeftClick(record, b, l)) {
        return true;
      }
    }
  }
  return false;
}

// Values not chosen are kept: from x 4, y 7, xy 10, setting X to 6 stores 6, 7, 10 and separate
// axes. The header follows at the next RebuildDerivedBytes.
void SetAxisSensitivity(ProfileRecord& record, SensitivityAxis axis, std::uint8_t value) {
  AxisSensitivity axes = ProfileAxes(record);
  switch (axis) {
    case SensitivityAxis::X:
      axes.x = value;
      break;
    case SensitivityAxis::Y:
      axes.y = value;
      break;
    case SensitivityAxis::Both:
      axes.xy = value;
      break;
  }
  axes.separate = axis != SensitivityAxis::Both;
  SetProfileAxes(record, axes);
}

void SetSeparateAxes(ProfileRecord& record, bool separate) {
  AxisSensitivity axes = ProfileAxes(record);
  axes.separate = separate;
  SetProfileAxes(record, axes);
}

}  // namespace vermio
