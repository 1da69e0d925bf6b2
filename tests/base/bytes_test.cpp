#include "base/bytes.h"

#include <gtest/gtest.h>

#include <array>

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
