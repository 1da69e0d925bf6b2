// The reading of action words and the captions of the event rows built on
// it; the bit layout is tabulated in action_words.h.
#include "model/action_words.h"

#include <algorithm>
#include <array>
#include <climits>

#include "base/text.h"
#include "model/function_row.h"
#include "model/keys.h"

namespace vermio {

namespace {

constexpr std::uint16_t kDelayMask = 0x3FFF;
// The largest value 14 bits hold, 16383 milliseconds.
constexpr int kLongestDelayWord = kDelayMask;
constexpr std::uint16_t kFormMask = 0x3000;  // bits 13..12 of a word below 0x8000
constexpr std::uint16_t kFormKeyboard = 0x0000;
constexpr std::uint16_t kFormConsumer = 0x1000;
constexpr std::uint16_t kFormMouse = 0x2000;
constexpr std::uint16_t kFormFunction = 0x3000;
// Bits 11..8: the modifier flags of a keyboard word, zero in a function.
constexpr std::uint16_t kMiddleNibble = 0x0F00;

struct NamedButton {
  std::uint8_t mask;
  std::string_view name;
};
constexpr std::array<NamedButton, 5> kNamedButtons = {{
    {0x01, "Left"},
    {0x02, "Right"},
    {0x04, "Middle"},
    {0x08, "Backward"},
    {0x10, "Forward"},
}};

// The wheel nibble as a signed count: 1 up, 0xF (-1) down.
int WheelSteps(std::uint16_t word) {
  const int nibble = (word >> 8) & 0xF;
  // Values 8 to 15 stand for -8 to -1: the word 0x2E00 has the nibble 14, which gives 14 - 16 =
  // -2.
  return nibble >= 8 ? nibble - 16 : nibble;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

WordMeaning ClassifyWord(std::uint16_t word) {
  WordMeaning meaning;
  // Both top bits must be set, so the whole mask is compared: bit 14 alone is the release flag of
  // the other forms. 0xC011 is a delay with 0x11, or 17 ms, in its low 14 bits. This test has to
  // come before the one for bit 15, which would turn delays into Other.
  if ((word & kWordDelay) == kWordDelay) {
    meaning.kind = WordKind::Delay;
    meaning.milliseconds = word & kDelayMask;
    return meaning;
  }
  if ((word & 0x8000) != 0) {
    // The kind is still the default, Other, and the remaining fields are zero.
    return meaning;
  }
  const bool release = (word & kWordRelease) != 0;
  switch (word & kFormMask) {
    case kFormKeyboard:
    case kFormConsumer:
      meaning.kind = release ? WordKind::KeyRelease : WordKind::KeyPress;
      meaning.keyCode = KeyCodeOfWord(word);
      // Bits 11..8 belong to the usage in a consumer word, so reading them as modifiers there
      // would report flags nobody set.
      if ((word & kFormMask) == kFormKeyboard) {
        meaning.modifiers = static_cast<std::uint16_t>(word & kMiddleNibble);
      }
      break;
    case kFormMouse:
      meaning.kind = release ? WordKind::MouseRelease : WordKind::MousePress;
      meaning.buttons = static_cast<std::uint8_t>(word & 0xFF);
      meaning.wheel = WheelSteps(word);
      break;
    case kFormFunction:
      // A word that fails this test keeps the kind Other, and its function field stays zero.
      if (!release && (word & kMiddleNibble) == 0) {
        meaning.kind = WordKind::DeviceFunction;
        meaning.function = static_cast<std::uint8_t>(word & 0xFF);
      }
      break;
    default:
      break;
  }
  return meaning;
}

std::uint16_t DelayWord(int milliseconds) {
  // Clamping keeps the length out of the two kind bits: 20000 becomes 16383 and gives 0xFFFF, and
  // -5 becomes 0 and gives 0xC000.
  return static_cast<std::uint16_t>(kWordDelay | std::clamp(milliseconds, 0, kLongestDelayWord));
}

std::uint16_t MouseButtonWord(std::uint8_t buttons, bool release) {
  // The wheel bits stay zero. Releasing the left button is 0x2000 | 0x4000 | 0x01 = 0x6001.
  return static_cast<std::uint16_t>(kFormMouse | (release ? kWordRelease : 0) | buttons);
}

std::optional<std::string_view> MouseButtonName(std::uint8_t buttons) {
  for (const NamedButton& button : kNamedButtons) {
    // The whole mask is compared, not single bits, so 0x03 (left and right together) has no name,
    // and neither has 0.
    if (button.mask == buttons) {
      return button.name;
    }
  }
  return std::nullopt;
}

std::string DelayCaption(int milliseconds) {
  return std::to_string(milliseconds) + " ms";
}

std::optional<int> DelayOfText(std::string_view text) {
  text = Trimmed(text);
  // The edit starts from the caption, so its unit is often still there.
  if (text.size() >= 2 && EqualIgnoringCase(text.substr(text.size() - 2), "ms")) {
    // A second trim takes off the blank between number and unit: "250 ms" becomes "250 " and then
    // "250".
    text = Trimmed(text.substr(0, text.size() - 2));
  }
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // With its plus gone, "+-7" would reach the parser as "-7", so a minus after the plus is
    // turned down here.
    if (!text.empty() && text.front() == '-') {
      return std::nullopt;
    }
  }
  const std::optional<long long> value = ParseDecimal(text);
  // The range is checked on the long long, before the cast narrows it. Negative numbers that fit
  // an int pass; DelayWord raises them to 0 when the word is made.
  if (!value || *value < INT_MIN || *value > INT_MAX) {
    return std::nullopt;
  }
  return static_cast<int>(*value);
}

std::optional<std::string> EventCaption(const WordMeaning& meaning) {
  switch (meaning.kind) {
    case WordKind::KeyPress:
    case WordKind::KeyRelease:
      // Press and release give the same caption, so a row that has to tell them apart needs the
      // kind as well.
      return KeyNameOfCode(meaning.keyCode);
    case WordKind::Delay:
      return DelayCaption(meaning.milliseconds);
    case WordKind::MousePress:
    case WordKind::MouseRelease:
      if (const auto name = MouseButtonName(meaning.buttons)) {
        return std::string(*name);
      }
      return std::nullopt;
    case WordKind::DeviceFunction:
    case WordKind::Other:
      break;
  }
  return std::nullopt;
}

}  // namespace vermio
