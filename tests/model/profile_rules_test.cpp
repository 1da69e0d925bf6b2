// The rules the window's pages and the keys of the tool and the bus share.
#include "model/profile_rules.h"

#include <gtest/gtest.h>

#include "model/function_row.h"
#include "model/slot_record.h"

namespace vermio {
namespace {

// A profile whose only Left Clicks are the slots given (every other slot's
// row names caption 0).
ProfileRecord WithLeftClicksAt(std::initializer_list<std::pair<int, int>> slots) {
  ProfileRecord record{};
  for (const auto& [button, layer] : slots) {
    SlotRow(ProfileSlot(record, button, layer))[kRowCaptionIndexOffset] = kCaptionLeftClick;
  }
  return record;
}

TEST(ProfileRules, TheOnlyLeftClickStaysWhereItIs) {
  struct Case {
    ProfileRecord record;
    int button;
    int layer;
    bool besides;
  };
  const Case cases[] = {
      {WithLeftClicksAt({{0, 0}}), 0, 0, false},         // the only one
      {WithLeftClicksAt({{0, 0}}), 3, 0, true},          // another slot
      {WithLeftClicksAt({{0, 0}, {0, 1}}), 0, 0, true},  // its shift layer keeps one
      {WithLeftClicksAt({{7, 1}}), 7, 1, false},        {WithLeftClicksAt({}), 2, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasLeftClickBesides(c.record, c.button, c.layer), c.besides)
        << c.button << "," << c.layer;
  }
  EXPECT_TRUE(HasLeftClick(WithLeftClicksAt({{5, 1}})));
  EXPECT_FALSE(HasLeftClick(WithLeftClicksAt({})));
}

TEST(ProfileRules, AnAxisAloneMakesTheAxesSeparateAndBothMakesThemOne) {
  ProfileRecord record{};
  SetProfileAxes(record, {4, 5, 6, false});
  SetAxisSensitivity(record, SensitivityAxis::X, 9);
  AxisSensitivity axes = ProfileAxes(record);
  EXPECT_TRUE(axes.separate);
  EXPECT_EQ(axes.x, 9);
  EXPECT_EQ(axes.y, 5);
  EXPECT_EQ(axes.xy, 6);

  SetAxisSensitivity(record, SensitivityAxis::Both, 2);
  axes = ProfileAxes(record);
  EXPECT_FALSE(axes.separate);
  EXPECT_EQ(axes.xy, 2);
  EXPECT_EQ(axes.x, 9) << "the separate values are kept";

  SetAxisSensitivity(record, SensitivityAxis::Y, 5);  // the value it held
  EXPECT_TRUE(ProfileAxes(record).separate);
  SetSeparateAxes(record, false);
  axes = ProfileAxes(record);
  EXPECT_FALSE(axes.separate);
  EXPECT_EQ(axes.y, 5);
}

}  // namespace
}  // namespace vermio
