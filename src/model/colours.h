// Colours of a profile: the stored colour choice, the standard palette, and
// the conversion of a colour value into the three bytes the mouse takes.
//
// A colour value is 0x00BBGGRR (red in the low byte); the mouse receives the
// bytes red, green, blue.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/bytes.h"

namespace vermio {

using ColourValue = std::uint32_t;

// ColourChoice, 6 bytes inside a profile record:
//
//   offset  size  field
//        0     1  Custom        non-zero = use Rgb
//        1     4  Rgb           0x00BBGGRR
//        5     1  PaletteIndex  palette entry 0..32 used when Custom is 0
constexpr std::size_t kColourChoiceSize = 6;
constexpr std::size_t kColourCustomOffset = 0;
constexpr std::size_t kColourRgbOffset = 1;
constexpr std::size_t kColourPaletteIndexOffset = 5;
static_assert(kColourPaletteIndexOffset + 1 == kColourChoiceSize);

struct ColourChoice {
  std::uint8_t custom = 0;
  ColourValue rgb = 0;
  std::uint8_t paletteIndex = 0;
};

ColourChoice ReadColourChoice(ConstBytes bytes, std::size_t offset);
void WriteColourChoice(Bytes bytes, std::size_t offset, const ColourChoice& choice);

constexpr std::size_t kPaletteSize = 33;

// The standard colours of the lighting page, cells "[0][0]".."[4][4]" in order.
// clang-format off
inline constexpr std::array<ColourValue, kPaletteSize> Palette = {
    0x000064, 0x0000FF, 0x0064FF, 0x0075EA, 0x0096FF, 0x00C8FF, 0x00FFFF,
    0x0AFFFF, 0x00FF96, 0x00FF80, 0x00FF32, 0x00FF00, 0x009B00, 0x006400,
    0x00B900, 0x51A200, 0xD2D200, 0xFFFF0A, 0xFFC835, 0xFF9A35, 0xFF996F,
    0xEA7500, 0xFF1515, 0xFF0000, 0xA00000, 0x800040, 0xC80040, 0xFF0080,
    0xFF80FF, 0xA800A8, 0xFF00FF, 0xC800FF, 0x8000FF,
};
// clang-format on

// The effective colour: Rgb when Custom is set or the palette index is out of
// range, otherwise the palette entry.
ColourValue ResolveColour(const ColourChoice& choice);

// Red, green, blue, in the order the device header stores them.
using DeviceColour = std::array<std::uint8_t, 3>;

DeviceColour ColourToDeviceBytes(ColourValue colour);
ColourValue DeviceBytesToColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

}  // namespace vermio
