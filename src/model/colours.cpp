/*
 * Converts colours between a profile's stored choice, the single value that ResolveColour picks
 * from that choice or the palette, and the three bytes of the device header.
 */
#include "model/colours.h"

namespace vermio {

ColourChoice ReadColourChoice(ConstBytes bytes, std::size_t offset) {
  return ColourChoice{bytes[offset + kColourCustomOffset],
                      ReadU32(bytes, offset + kColourRgbOffset),
                      bytes[offset + kColourPaletteIndexOffset]};
}

void WriteColourChoice(Bytes bytes, std::size_t offset, const ColourChoice& choice) {
  bytes[offset + kColourCustomOffset] = choice.custom;
  WriteU32(bytes, offset + kColourRgbOffset, choice.rgb);
  bytes[offset + kColourPaletteIndexOffset] = choice.paletteIndex;
}

ColourValue ResolveColour(const ColourChoice& choice) {
  // The range test keeps a damaged index from reading past the palette: with custom 0, index 32
  // gives the last entry, while 33 falls back to rgb.
  if (choice.custom != 0 || choice.paletteIndex >= kPaletteSize) {
    return choice.rgb;
  }
  return Palette[choice.paletteIndex];
}

DeviceColour ColourToDeviceBytes(ColourValue colour) {
  return DeviceColour{static_cast<std::uint8_t>(colour & 0xFF),
                      static_cast<std::uint8_t>((colour >> 8) & 0xFF),
                      static_cast<std::uint8_t>((colour >> 16) & 0xFF)};
}

ColourValue DeviceBytesToColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  // Each byte is widened before its shift; blue 0xFF alone gives 0x00FF0000.
  return static_cast<ColourValue>(red) | (static_cast<ColourValue>(green) << 8) |
         (static_cast<ColourValue>(blue) << 16);
}

}  // namespace vermio
