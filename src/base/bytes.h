// Little-endian access to byte records and UTF-16LE text fields.
//
// Every record the mouse, the profile files and the macro file use is a plain
// byte array with named offsets; these helpers are the only way code reads or
// writes multi-byte fields in them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vermio {

using Bytes = std::span<std::uint8_t>;
using ConstBytes = std::span<const std::uint8_t>;

inline std::uint16_t ReadU16(ConstBytes b, std::size_t offset) {
  return static_cast<std::uint16_t>(b[offset] | (b[offset + 1] << 8));
}

inline void WriteU16(Bytes b, std::size_t offset, std::uint16_t v) {
  b[offset] = static_cast<std::uint8_t>(v & 0xFF);
  b[offset + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline std::uint32_t ReadU32(ConstBytes b, std::size_t offset) {
  return static_cast<std::uint32_t>(b[offset]) | (static_cast<std::uint32_t>(b[offset + 1]) << 8) |
         (static_cast<std::uint32_t>(b[offset + 2]) << 16) |
         (static_cast<std::uint32_t>(b[offset + 3]) << 24);
}

inline void WriteU32(Bytes b, std::size_t offset, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) {
    b[offset + i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
  }
}

inline std::int32_t ReadI32(ConstBytes b, std::size_t offset) {
  return static_cast<std::int32_t>(ReadU32(b, offset));
}

inline void WriteI32(Bytes b, std::size_t offset, std::int32_t v) {
  WriteU32(b, offset, static_cast<std::uint32_t>(v));
}

// Reads a NUL-terminated UTF-16LE field of at most maxUnits code units
// (the field itself is maxUnits + 1 units long; the last unit is a terminator).
inline std::u16string ReadUtf16Field(ConstBytes b, std::size_t offset, std::size_t maxUnits) {
  std::u16string text;
  for (std::size_t i = 0; i < maxUnits; ++i) {
    const auto unit = static_cast<char16_t>(ReadU16(b, offset + 2 * i));
    if (unit == 0) {
      break;
    }
    text.push_back(unit);
  }
  return text;
}

// Writes text into a UTF-16LE field of maxUnits + 1 units: at most maxUnits
// units of text, the rest of the field (terminator included) zero. The text
// is cut at a character boundary: a character whose second unit would not
// fit (or is missing) is left out whole rather than split.
inline void WriteUtf16Field(Bytes b, std::size_t offset, std::size_t maxUnits,
                            std::u16string_view text) {
  std::size_t length = text.size() < maxUnits ? text.size() : maxUnits;
  if (length > 0 && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) {
    --length;
  }
  for (std::size_t i = 0; i <= maxUnits; ++i) {
    const char16_t unit = i < length ? text[i] : u'\0';
    WriteU16(b, offset + 2 * i, static_cast<std::uint16_t>(unit));
  }
}

// UTF-8 <-> UTF-16 for names shown on the console and in logs. Invalid input
// becomes U+FFFD rather than failing, since both sides come from files.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace vermio
