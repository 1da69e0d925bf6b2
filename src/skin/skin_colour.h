// Colours in skins and captions are 0x00BBGGRR values (red in the low byte),
// the form the settings and profile files use; Qt wants QColor.
#pragma once

#include <QColor>
#include <cstdint>

namespace vermio {

using SkinColour = std::uint32_t;

inline QColor ToQColor(SkinColour c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

inline SkinColour FromQColor(const QColor& c) {
  return static_cast<SkinColour>(c.red()) | (static_cast<SkinColour>(c.green()) << 8) |
         (static_cast<SkinColour>(c.blue()) << 16);
}

// All 24 colour bits flipped: the default caption colour over a background.
inline SkinColour InvertColour(SkinColour c) { return ~c & 0x00FFFFFFu; }

}  // namespace vermio
