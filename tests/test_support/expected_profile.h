// The default profile records written out byte by byte, for comparing with
// what the program builds and writes. Every value here is a literal taken
// from the record layout and the default tables, checksums included; nothing
// is computed by the code under test.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vermio::testing {

// Header block of a new default profile: bytes 0..57 of the default header,
// then its checksum 0x9316 (0x8032 + the sum of bytes 0..57).
// clang-format off
inline constexpr std::array<std::uint8_t, 60> kExpectedDefaultHeader = {
    0x02, 0x02, 0x00, 0x04, 0x04,
    0x01, 0x61, 0x00, 0xFF, 0x00,
    0x01, 0x62, 0x00, 0x00, 0xFF,
    0x01, 0x63, 0xFF, 0x00, 0x00,
    0x00, 0x60, 0xFF, 0x00, 0x00,
    0x00, 0xCC, 0xFF, 0x00, 0xFF,
    0x00, 0xCD, 0xFF, 0xFF, 0xFF,
    0x00, 0xE6, 0x00, 0xFF, 0x00,
    0x00, 0xCF, 0x00, 0x00, 0xFF,
    0x00, 0xF7, 0xFF, 0x00, 0x00,
    0x01, 0x0A, 0x0A, 0x00, 0x02, 0xFF, 0x00, 0x00,
    0x16, 0x93,
};

// The same header once rebuilt for writing: the lighting colour is palette
// entry 4 (red 0xFF, green 0x96, blue 0x00); checksum 0x93AC.
inline constexpr std::array<std::uint8_t, 60> kExpectedPreparedDefaultHeader = {
    0x02, 0x02, 0x00, 0x04, 0x04,
    0x01, 0x61, 0x00, 0xFF, 0x00,
    0x01, 0x62, 0x00, 0x00, 0xFF,
    0x01, 0x63, 0xFF, 0x00, 0x00,
    0x00, 0x60, 0xFF, 0x00, 0x00,
    0x00, 0xCC, 0xFF, 0x00, 0xFF,
    0x00, 0xCD, 0xFF, 0xFF, 0xFF,
    0x00, 0xE6, 0x00, 0xFF, 0x00,
    0x00, 0xCF, 0x00, 0x00, 0xFF,
    0x00, 0xF7, 0xFF, 0x00, 0x00,
    0x01, 0x0A, 0x0A, 0x00, 0x02, 0xFF, 0x96, 0x00,
    0xAC, 0x93,
};

// The non-zero start of each default button's function row (Category,
// CaptionIndex, RepeatCount, WordCount, first word low, first word high; the
// rest of the 254 bytes is zero) and the checksum bytes of its page, which
// holds the row in both layers.
struct ExpectedButton {
  std::array<std::uint8_t, 6> rowStart;
  std::array<std::uint8_t, 2> pageChecksum;
};

inline constexpr std::array<ExpectedButton, 8> kExpectedDefaultButtons = {{
    {{0x00, 0x0D, 0x00, 0x01, 0x01, 0x20}, {0x90, 0x80}},  // Left Click
    {{0x00, 0x0E, 0x00, 0x01, 0x02, 0x20}, {0x94, 0x80}},  // Right Click
    {{0x00, 0x0F, 0x00, 0x01, 0x04, 0x20}, {0x9A, 0x80}},  // Middle Button
    {{0x00, 0x14, 0x00, 0x01, 0x08, 0x20}, {0xAC, 0x80}},  // Back
    {{0x00, 0x15, 0x00, 0x01, 0x10, 0x20}, {0xBE, 0x80}},  // Forward
    {{0x07, 0x4D, 0x01, 0x00, 0x00, 0x00}, {0xDC, 0x80}},  // Button off
    {{0x07, 0x4D, 0x01, 0x00, 0x00, 0x00}, {0xDC, 0x80}},  // Button off
    {{0x09, 0x1E, 0x01, 0x01, 0x04, 0x30}, {0xEC, 0x80}},  // DPI Switch
}};

// Offsets 9960..10037: pointer speed 10, precision off, double-click 550 ms,
// 3 wheel lines, no page scrolling, nine DPI colour choices, the lighting
// colour choice (palette entry 4), sensitivities 10/10/10, axes together.
inline constexpr std::array<std::uint8_t, 78> kExpectedDefaultSoftwareSettings = {
    0x0A, 0x00, 0x00, 0x00,
    0x00,
    0x26, 0x02, 0x00, 0x00,
    0x03, 0x00, 0x00, 0x00,
    0x00,
    0x01, 0x00, 0xFF, 0x00, 0x00, 0x01,
    0x01, 0x00, 0x00, 0xFF, 0x00, 0x02,
    0x01, 0xFF, 0x00, 0x00, 0x00, 0x00,
    0x01, 0x00, 0xFF, 0x00, 0x00, 0x01,
    0x01, 0xFF, 0x00, 0xFF, 0x00, 0x03,
    0x01, 0xFF, 0xFF, 0xFF, 0x00, 0x07,
    0x01, 0x00, 0xFF, 0x00, 0x00, 0x01,
    0x01, 0x00, 0x00, 0xFF, 0x00, 0x02,
    0x01, 0xFF, 0x00, 0x00, 0x00, 0x00,
    0x00, 0xFF, 0x00, 0xFF, 0x00, 0x04,
    0x0A, 0x0A, 0x0A, 0x00,
};

// Record checksums of default profiles 0..4 (they differ only in the digit
// of the name), as built and after being rebuilt for writing.
inline constexpr std::array<std::array<std::uint8_t, 2>, 5> kExpectedDefaultRecordChecksums = {{
    {0x5D, 0xB7}, {0x5E, 0xB7}, {0x5F, 0xB7}, {0x60, 0xB7}, {0x61, 0xB7},
}};
inline constexpr std::array<std::array<std::uint8_t, 2>, 5> kExpectedPreparedRecordChecksums = {{
    {0x89, 0xB8}, {0x8A, 0xB8}, {0x8B, 0xB8}, {0x8C, 0xB8}, {0x8D, 0xB8},
}};
// clang-format on

// Page b (0..7) of a default profile's button area, 512 bytes.
inline std::vector<std::uint8_t> ExpectedDefaultPage(int b) {
  const ExpectedButton& button = kExpectedDefaultButtons[static_cast<std::size_t>(b)];
  std::vector<std::uint8_t> page(512, 0);
  for (std::size_t i = 0; i < 6; ++i) {
    page[i] = button.rowStart[i];
    page[254 + i] = button.rowStart[i];
  }
  page[510] = button.pageChecksum[0];
  page[511] = button.pageChecksum[1];
  return page;
}

namespace detail {

inline std::vector<std::uint8_t> DefaultProfileWith(int p,
                                                    const std::array<std::uint8_t, 60>& header,
                                                    const std::array<std::uint8_t, 2>& checksum) {
  std::vector<std::uint8_t> record(10040, 0);
  // Name "Default<p+1>" in UTF-16LE at offset 0.
  const char name[] = {'D', 'e', 'f', 'a', 'u', 'l', 't', static_cast<char>('1' + p)};
  for (std::size_t i = 0; i < sizeof name; ++i) {
    record[2 * i] = static_cast<std::uint8_t>(name[i]);
  }
  for (int b = 0; b < 8; ++b) {
    const ExpectedButton& button = kExpectedDefaultButtons[static_cast<std::size_t>(b)];
    // Slot (b, l) at 1084 + 590 b + 295 l; its row starts after the 41-byte head.
    for (int l = 0; l < 2; ++l) {
      const std::size_t row =
          1084 + 590 * static_cast<std::size_t>(b) + 295 * static_cast<std::size_t>(l) + 41;
      for (std::size_t i = 0; i < 6; ++i) {
        record[row + i] = button.rowStart[i];
      }
    }
    const std::vector<std::uint8_t> page = ExpectedDefaultPage(b);
    for (std::size_t i = 0; i < 512; ++i) {
      record[5804 + 512 * static_cast<std::size_t>(b) + i] = page[i];
    }
  }
  for (std::size_t i = 0; i < 60; ++i) {
    record[9900 + i] = header[i];
  }
  for (std::size_t i = 0; i < 78; ++i) {
    record[9960 + i] = kExpectedDefaultSoftwareSettings[i];
  }
  record[10038] = checksum[0];
  record[10039] = checksum[1];
  return record;
}

}  // namespace detail

// The 10040 bytes of default profile p (0..4) as built, which is also the
// content of a freshly written Default<p+1>.pro.
inline std::vector<std::uint8_t> ExpectedDefaultProfile(int p) {
  return detail::DefaultProfileWith(p, kExpectedDefaultHeader,
                                    kExpectedDefaultRecordChecksums[static_cast<std::size_t>(p)]);
}

// Default profile p after its derived bytes were rebuilt for writing to the
// mouse (the state of every profile file after an apply).
inline std::vector<std::uint8_t> ExpectedPreparedDefaultProfile(int p) {
  return detail::DefaultProfileWith(p, kExpectedPreparedDefaultHeader,
                                    kExpectedPreparedRecordChecksums[static_cast<std::size_t>(p)]);
}

// The two checksum bytes a header block must end with: 0x8032 plus the sum
// of its bytes 0..57, low byte first.
inline std::array<std::uint8_t, 2> HeaderChecksumOf(const std::uint8_t* header) {
  unsigned sum = 0x8032;
  for (std::size_t i = 0; i < 58; ++i) {
    sum += header[i];
  }
  return {static_cast<std::uint8_t>(sum & 0xFF), static_cast<std::uint8_t>((sum >> 8) & 0xFF)};
}

}  // namespace vermio::testing
