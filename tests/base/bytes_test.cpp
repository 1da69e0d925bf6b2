#include "base/bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace vermio {
namespace {

TEST(Bytes, LittleEndianFieldsRoundTrip) {
  std::array<std::uint8_t, 8> b{};
  WriteU16(b, 0, 0x8033);
  WriteI32(b, 2, -2);
  EXPECT_EQ(b[0], 0x33);
  EXPECT_EQ(b[1], 0x80);
  EXPECT_EQ((std::array<std::uint8_t, 4>{b[2], b[3], b[4], b[5]}),
            (std::array<std::uint8_t, 4>{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(ReadU16(b, 0), 0x8033);
  EXPECT_EQ(ReadI32(b, 2), -2);
}

TEST(Bytes, Utf16FieldKeepsTerminatorAndTruncates) {
  std::array<std::uint8_t, 10> b;
  b.fill(0xAA);
  WriteUtf16Field(b, 0, 4, u"abcdef");
  EXPECT_EQ(ReadUtf16Field(b, 0, 4), u"abcd");
  EXPECT_EQ(b[8], 0);
  EXPECT_EQ(b[9], 0);
}

TEST(Bytes, Utf16FieldIsCutBetweenCharactersNeverInsideOne) {
  // Field of 3 + 1 units. U+1F5B1 is the pair D83D DDB1.
  struct Case {
    std::u16string text;
    std::array<std::uint8_t, 8> bytes;
  };
  const std::vector<Case> cases = {
      // The pair would end at unit 3: it is left out whole.
      {u"ab\U0001F5B1", {0x61, 0x00, 0x62, 0x00, 0x00, 0x00, 0x00, 0x00}},
      // The pair fits in units 1 and 2.
      {u"a\U0001F5B1", {0x61, 0x00, 0x3D, 0xD8, 0xB1, 0xDD, 0x00, 0x00}},
      {u"\U0001F5B1zy", {0x3D, 0xD8, 0xB1, 0xDD, 0x7A, 0x00, 0x00, 0x00}},
      {u"a\U0001F5B1z", {0x61, 0x00, 0x3D, 0xD8, 0xB1, 0xDD, 0x00, 0x00}},
      // A text already cut after a first unit loses it too.
      {std::u16string(u"ab") + char16_t{0xD83D}, {0x61, 0x00, 0x62, 0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    std::array<std::uint8_t, 8> b;
    b.fill(0xAA);
    WriteUtf16Field(b, 0, 3, c.text);
    EXPECT_EQ(b, c.bytes) << Utf16ToUtf8(c.text);
  }
}

TEST(Bytes, Utf8ConversionHandlesSurrogatesAndBadInput) {
  EXPECT_EQ(Utf16ToUtf8(u"D\u00e9fault \U0001F5B1"),
            "D\xC3\xA9"
            "fault \xF0\x9F\x96\xB1");
  EXPECT_EQ(Utf8ToUtf16("D\xC3\xA9"
                        "fault \xF0\x9F\x96\xB1"),
            u"D\u00e9fault \U0001F5B1");
  EXPECT_EQ(Utf8ToUtf16("\xFF"
                        "a"),
            u"\uFFFDa");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace vermio
