/*
 * Checks that packed colours keep red in the low byte, and that inverting one leaves the top byte
 * zero.
 */
#include "skin/skin_colour.h"

#include <gtest/gtest.h>

namespace vermio {
namespace {

TEST(SkinColour, RedIsTheLowByte) {
  const QColor accent = ToQColor(0xCCA81C);
  EXPECT_EQ(accent.red(), 0x1C);
  EXPECT_EQ(accent.green(), 0xA8);
  EXPECT_EQ(accent.blue(), 0xCC);
  EXPECT_EQ(FromQColor(QColor(0x12, 0x34, 0x56)), 0x563412u);
  EXPECT_EQ(InvertColour(0x00FF8000), 0x00007FFFu);
}

}  // namespace
}  // namespace vermio
