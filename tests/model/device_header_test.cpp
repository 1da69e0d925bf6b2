// The model's typed view of the device header and the conversions between
// the pages' elements and stored values. Expected bytes are written out from
// the header layout: poll interval at 0, current stage at 1, breath speed at
// 3, light switch at 4, stage k at 5 + 5k (enabled, code, red, green, blue),
// sensitivities at 51 and 52, effect at 54, light colour at 55..57, checksum
// at 58..59 (0x8032 plus the sum of bytes 0..57).
#include "model/device_header.h"

#include <gtest/gtest.h>

#include <array>

#include "model/pointer_values.h"

namespace vermio {
namespace {

TEST(DeviceHeader, FieldsReadAndWriteTheirBytes) {
  std::array<std::uint8_t, 60> h{};
  SetReportInterval(h, 4);
  SetCurrentDpiStage(h, 2);
  SetLightSpeed(h, 3);
  SetLightOn(h, true);
  SetDpiStageEnabled(h, 1, true);
  SetDpiStageCode(h, 1, 0xCD);
  SetDpiStageColour(h, 8, {0x11, 0x22, 0x33});
  SetLightEffect(h, 9);
  SetLightColourBytes(h, {0xFF, 0x96, 0x00});
  h[51] = 7;
  h[52] = 9;
  StoreHeaderChecksum(h);

  std::array<std::uint8_t, 60> expected{};
  expected[0] = 4;
  expected[1] = 2;
  expected[3] = 3;
  expected[4] = 4;
  expected[10] = 1;
  expected[11] = 0xCD;
  expected[47] = 0x11;
  expected[48] = 0x22;
  expected[49] = 0x33;
  expected[51] = 7;
  expected[52] = 9;
  expected[54] = 9;
  expected[55] = 0xFF;
  expected[56] = 0x96;
  // 0x8032 + 4+2+3+4+1+0xCD+0x11+0x22+0x33+7+9+9+0xFF+0x96 = 0x8032 + 0x2EF = 0x8321
  expected[58] = 0x21;
  expected[59] = 0x83;
  EXPECT_EQ(h, expected);

  EXPECT_EQ(ReportInterval(h), 4);
  EXPECT_EQ(CurrentDpiStage(h), 2);
  EXPECT_EQ(LightSpeed(h), 3);
  EXPECT_TRUE(LightOn(h));
  EXPECT_EQ(LightEffect(h), 9);
  EXPECT_EQ(SensitivityX(h), 7);
  EXPECT_EQ(SensitivityY(h), 9);
  const DpiStage stage1 = ReadDpiStage(h, 1);
  EXPECT_TRUE(stage1.enabled);
  EXPECT_EQ(stage1.code, 0xCD);
  EXPECT_EQ(ReadDpiStage(h, 8).colour, (DeviceColour{0x11, 0x22, 0x33}));
  EXPECT_EQ(LightColourBytes(h), (DeviceColour{0xFF, 0x96, 0x00}));

  SetLightOn(h, false);
  EXPECT_EQ(h[4], 0);
}

TEST(DeviceHeader, StagesOutsideTheNineAreLeftAlone) {
  std::array<std::uint8_t, 60> h{};
  h.fill(0xAA);
  const std::array<std::uint8_t, 60> before = h;
  SetDpiStageEnabled(h, 9, false);
  SetDpiStageCode(h, -1, 0);
  SetDpiStageColour(h, 9, {0, 0, 0});
  SetCurrentDpiStage(h, 9);
  EXPECT_EQ(h, before);
  EXPECT_FALSE(ReadDpiStage(h, 9).enabled);
}

TEST(DeviceHeader, ReportRatesAndIntervals) {
  const struct {
    int hertz;
    std::uint8_t interval;
  } kCases[] = {{125, 8}, {250, 4}, {500, 2}, {1000, 1}};
  for (const auto& c : kCases) {
    EXPECT_EQ(ReportRateOfInterval(c.interval), c.hertz);
    EXPECT_EQ(IntervalOfReportRate(c.hertz), c.interval);
  }
  EXPECT_FALSE(ReportRateOfInterval(3).has_value());
  EXPECT_FALSE(ReportRateOfInterval(0).has_value());
  EXPECT_FALSE(IntervalOfReportRate(300).has_value());
}

TEST(DeviceHeader, ConversionsBetweenElementsAndStoredValues) {
  struct Case {
    int slider;
    std::int32_t stored;
  };
  for (const Case c : {Case{-5, 1}, Case{-4, 2}, Case{0, 10}, Case{4, 18}, Case{5, 20}}) {
    EXPECT_EQ(PointerSpeedOfSlider(c.slider), c.stored);
    EXPECT_EQ(SliderOfPointerSpeed(c.stored), c.slider);
  }
  EXPECT_EQ(SliderOfPointerSpeed(3), -3);
  EXPECT_EQ(SliderOfPointerSpeed(0), -5);
  EXPECT_EQ(SliderOfPointerSpeed(25), 5);
  for (const Case c : {Case{0, 200}, Case{1, 270}, Case{5, 550}, Case{10, 900}}) {
    EXPECT_EQ(DoubleClickTimeOfSlider(c.slider), c.stored);
    EXPECT_EQ(SliderOfDoubleClickTime(c.stored), c.slider);
  }
  EXPECT_EQ(SliderOfDoubleClickTime(560), 5);
  EXPECT_EQ(SliderOfDoubleClickTime(100), 0);
  const std::uint8_t codes[9] = {0x60, 0x61, 0x62, 0x63, 0xCC, 0xCD, 0xE6, 0xCF, 0xF7};
  for (int p = 0; p < 9; ++p) {
    EXPECT_EQ(DpiCodeOfPosition(p), codes[p]);
    EXPECT_EQ(PositionOfDpiCode(codes[p]), p);
  }
  EXPECT_EQ(PositionOfDpiCode(0x6D), 5) << "an unknown code steps by its low bits";
  EXPECT_EQ(DpiCodeOfPosition(9), 0x60);
  EXPECT_EQ(DpiCodeOfPosition(-1), 0x60);
}

}  // namespace
}  // namespace vermio
