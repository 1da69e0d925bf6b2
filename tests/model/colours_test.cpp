/*
 * Pins how a colour choice becomes the three bytes sent to the mouse. A ColourValue holds red in
 * its low byte, so its hex literals read blue, green, red. ResolveColour picks the stored colour
 * or a palette cell, and ColourToDeviceBytes splits such a value into bytes.
 */
#include "model/colours.h"

#include <gtest/gtest.h>

#include <array>

namespace vermio {
namespace {

TEST(Colours, ResolveColourPicksRgbOrPaletteEntry) {
  struct Case {
    std::uint8_t custom;
    std::uint8_t paletteIndex;
    ColourValue expected;
  };
  constexpr ColourValue kRgb = 0x00ABCDEF;
  // The palette has 33 cells, so with custom at 0 an index of 33 or more falls back to the stored
  // colour.
  const Case cases[] = {
      {1, 4, kRgb},       // custom wins over a valid index
      {7, 4, kRgb},       // any non-zero Custom counts
      {0, 0, 0x000064},   // first palette cell
      {0, 4, 0x0096FF},   // the default lighting colour
      {0, 32, 0x8000FF},  // last palette cell
      {0, 33, kRgb},      // one past the palette
      {0, 40, kRgb},      // far past the palette
      {0, 255, kRgb},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveColour(ColourChoice{c.custom, kRgb, c.paletteIndex}), c.expected)
        << "custom " << int(c.custom) << " index " << int(c.paletteIndex);
  }
}

TEST(Colours, PaletteEntriesGoToTheMouseAsTheirRgbBytes) {
  // Red, green, blue columns of the palette table.
  struct Case {
    std::size_t index;
    DeviceColour rgb;
  };
  // Entry 4 is 0x0096FF: low byte 0xFF gives red 255, 0x96 gives green 150, and blue is 0.
  const Case cases[] = {
      {0, {100, 0, 0}},     {4, {255, 150, 0}}, {7, {255, 255, 10}}, {15, {0, 162, 81}},
      {18, {53, 200, 255}}, {25, {64, 0, 128}}, {31, {255, 0, 200}}, {32, {255, 0, 128}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColourToDeviceBytes(Palette[c.index]), c.rgb) << "palette entry " << c.index;
  }
}

TEST(Colours, DeviceBytesAreRedGreenBlueFromTheLowByteUp) {
  EXPECT_EQ(ColourToDeviceBytes(0x123456), (DeviceColour{0x56, 0x34, 0x12}));
  // The top byte of the value is dropped.
  EXPECT_EQ(ColourToDeviceBytes(0xFF123456), (DeviceColour{0x56, 0x34, 0x12}));
  EXPECT_EQ(DeviceBytesToColour(0x56, 0x34, 0x12), 0x123456u);
  for (ColourValue v : {0x000000u, 0xFFFFFFu, 0x0096FFu, 0x800040u}) {
    const DeviceColour b = ColourToDeviceBytes(v);
    EXPECT_EQ(DeviceBytesToColour(b[0], b[1], b[2]), v);
  }
}

TEST(Colours, ColourChoiceIsCustomThenLittleEndianRgbThenIndex) {
  std::array<std::uint8_t, 8> bytes = {0xEE, 0x01, 0x56, 0x34, 0x12, 0x00, 0x04, 0xEE};
  const ColourChoice c = ReadColourChoice(bytes, 1);
  EXPECT_EQ(c.custom, 1);
  EXPECT_EQ(c.rgb, 0x123456u);
  EXPECT_EQ(c.paletteIndex, 4);

  std::array<std::uint8_t, 8> written{};
  // The 0xEE at both ends shows that a choice written at offset 1 touches just its six bytes, 1 to
  // 6.
  written.fill(0xEE);
  WriteColourChoice(written, 1, ColourChoice{0, 0x00FF00FF, 4});
  EXPECT_EQ(written, (std::array<std::uint8_t, 8>{0xEE, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x04, 0xEE}));
}

}  // namespace
}  // namespace vermio
