// The reading of action words, against words written out by hand from the
// bit layout of each form, and the captions the event rows show for them.
#include "model/action_words.h"

#include <gtest/gtest.h>

#include <vector>

namespace vermio {
namespace {

using K = WordKind;

struct WordCase {
  std::uint16_t word;
  WordKind kind;
  std::uint16_t keyCode = 0;
  std::uint16_t modifiers = 0;
  int milliseconds = 0;
  std::uint8_t buttons = 0;
  int wheel = 0;
  std::uint8_t function = 0;
  const char* caption = nullptr;  // none: the rows do not show the word
};

// clang-format off
const std::vector<WordCase> kWords = {
    // Keyboard page: 0R00 mmmm uuuu uuuu.
    {0x0004, K::KeyPress, 0x0004, 0, 0, 0, 0, 0, "A"},
    {0x4004, K::KeyRelease, 0x0004, 0, 0, 0, 0, 0, "A"},
    {0x002C, K::KeyPress, 0x002C, 0, 0, 0, 0, 0, "Spacebar"},
    {0x0058, K::KeyPress, 0x0058, 0, 0, 0, 0, 0, "NPAD Enter"},
    // Modifiers only (Ctrl; Win; Alt up): no key has such a code.
    {0x0100, K::KeyPress, 0x0100, 0x0100},
    {0x0800, K::KeyPress, 0x0800, 0x0800},
    {0x4400, K::KeyRelease, 0x0400, 0x0400},
    // Ctrl with F: the flags are part of the code, which names no key.
    {0x0109, K::KeyPress, 0x0109, 0x0100},
    // Consumer page: 0R01 uuuu uuuu uuuu; the key code carries bit 15.
    {0x10E9, K::KeyPress, 0x80E9, 0, 0, 0, 0, 0, "Volume+"},
    {0x50E9, K::KeyRelease, 0x80E9, 0, 0, 0, 0, 0, "Volume+"},
    {0x1224, K::KeyPress, 0x8224, 0, 0, 0, 0, 0, "WWW Back"},
    {0x1183, K::KeyPress, 0x8183, 0, 0, 0, 0, 0, "MediaSelect"},
    // A consumer usage no key has.
    {0x1FFF, K::KeyPress, 0x8FFF},
    // Delays: 11dd dddd dddd dddd.
    {0xC00A, K::Delay, 0, 0, 10, 0, 0, 0, "10 ms"},
    {0xC011, K::Delay, 0, 0, 17, 0, 0, 0, "17 ms"},
    {0xD388, K::Delay, 0, 0, 5000, 0, 0, 0, "5000 ms"},
    {0xC000, K::Delay, 0, 0, 0, 0, 0, 0, "0 ms"},
    {0xFFFF, K::Delay, 0, 0, 16383, 0, 0, 0, "16383 ms"},
    // Mouse: 0R10 wwww bbbb bbbb.
    {0x2001, K::MousePress, 0, 0, 0, 0x01, 0, 0, "Left"},
    {0x6001, K::MouseRelease, 0, 0, 0, 0x01, 0, 0, "Left"},
    {0x2002, K::MousePress, 0, 0, 0, 0x02, 0, 0, "Right"},
    {0x6004, K::MouseRelease, 0, 0, 0, 0x04, 0, 0, "Middle"},
    {0x2008, K::MousePress, 0, 0, 0, 0x08, 0, 0, "Backward"},
    {0x6010, K::MouseRelease, 0, 0, 0, 0x10, 0, 0, "Forward"},
    // Left with a wheel step up: the rows name the button alone.
    {0x2101, K::MousePress, 0, 0, 0, 0x01, 1, 0, "Left"},
    // Two buttons, a tilt, the wheel alone: no row names them.
    {0x2003, K::MousePress, 0, 0, 0, 0x03},
    {0x2080, K::MousePress, 0, 0, 0, 0x80},
    {0x2100, K::MousePress, 0, 0, 0, 0x00, 1},
    {0x2F00, K::MousePress, 0, 0, 0, 0x00, -1},
    {0x2700, K::MousePress, 0, 0, 0, 0x00, 7},
    {0x2800, K::MousePress, 0, 0, 0, 0x00, -8},
    // Functions of the mouse: 0011 0000 ffff ffff.
    {0x3004, K::DeviceFunction, 0, 0, 0, 0, 0, 0x04},
    {0x30C3, K::DeviceFunction, 0, 0, 0, 0, 0, 0xC3},
    {0x3080, K::DeviceFunction, 0, 0, 0, 0, 0, 0x80},
    // Forms that mean nothing: a released function, bits 11..8 in a
    // function, 10xx.
    {0x7004, K::Other},
    {0x3104, K::Other},
    {0x8000, K::Other},
    {0xA001, K::Other},
    {0xBFFF, K::Other},
};
// clang-format on

TEST(ActionWords, EachFormIsReadWithItsFieldsAndCaption) {
  for (const WordCase& c : kWords) {
    SCOPED_TRACE(testing::Message() << std::hex << "word 0x" << c.word);
    const WordMeaning m = ClassifyWord(c.word);
    EXPECT_EQ(m.kind, c.kind);
    EXPECT_EQ(m.keyCode, c.keyCode);
    EXPECT_EQ(m.modifiers, c.modifiers);
    EXPECT_EQ(m.milliseconds, c.milliseconds);
    EXPECT_EQ(m.buttons, c.buttons);
    EXPECT_EQ(m.wheel, c.wheel);
    EXPECT_EQ(m.function, c.function);
    const std::optional<std::string> caption = EventCaption(m);
    if (c.caption == nullptr) {
      EXPECT_EQ(caption, std::nullopt);
    } else {
      EXPECT_EQ(caption, std::optional<std::string>(c.caption));
    }
    EXPECT_EQ(m.IsRelease(), c.kind == K::KeyRelease || c.kind == K::MouseRelease);
  }
}

TEST(ActionWords, TheWordsOfDelaysAndMouseButtons) {
  EXPECT_EQ(DelayWord(30), 0xC01E);
  EXPECT_EQ(DelayWord(5000), 0xD388);
  // Kept within the 14 bits a delay has, so that it stays a delay.
  EXPECT_EQ(DelayWord(20000), 0xFFFF);
  EXPECT_EQ(DelayWord(-1), 0xC000);
  EXPECT_EQ(MouseButtonWord(0x02, false), 0x2002);
  EXPECT_EQ(MouseButtonWord(0x02, true), 0x6002);
  EXPECT_EQ(MouseButtonWord(0x10, true), 0x6010);
}

TEST(ActionWords, DelaysTypedWithOrWithoutTheirUnit) {
  struct Case {
    const char* text;
    std::optional<int> milliseconds;
  };
  const Case cases[] = {
      {"250 ms", 250},   {"250ms", 250}, {" 42 MS ", 42}, {"\t7 Ms", 7},
      {"+7", 7},         {"-3", -3},     {"7000", 7000},  {"0", 0},
      {"abc", {}},       {"ms", {}},     {"", {}},        {"3 s", {}},
      {"2 5", {}},       {"1.5", {}},    {"+-5", {}},     {"99999999999", {}},
      {"250 ms ms", {}}, {"ms 250", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DelayOfText(c.text), c.milliseconds) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace vermio
