/*
 * Builds function rows from the choices made for macros, repeated clicks, repeated keys and key
 * combinations, and derives captions from stored slots. The encoders change the caller's row in
 * place and set its word count, so words past that count may be left over from earlier use. Those
 * that can refuse their input do so before the first write, and a false result means nothing
 * changed. A key combination also keeps modifier flags in the slot, from which its caption is
 * later made.
 */
#include "model/function_row_builders.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "model/captions.h"
#include "model/function_row.h"
#include "model/keys.h"
#include "model/slot_record.h"

namespace vermio {

namespace {

constexpr std::uint8_t kMaskLeft = 0x01;
constexpr std::uint8_t kMaskRight = 0x02;
constexpr std::uint8_t kMaskMiddle = 0x04;
constexpr std::uint16_t kLargestFireDelay = 0xFF;
constexpr int kLargestFireTimes = 255;
constexpr std::size_t kFireWordCount = 4;
constexpr std::size_t kHotKeyWordCount = 5;
constexpr std::size_t kHotKeyKeyWord = 4;

std::uint16_t FireDelayWord(int speed) {
  const int ms = std::max(speed, 0);
  // The delay is capped at 255 ms: a speed of 20 gives 0xC014, 300 gives 0xC0FF and a negative
  // speed 0xC000.
  return static_cast<std::uint16_t>(kWordDelay +
                                    (ms <= kLargestFireDelay ? ms : kLargestFireDelay));
}

std::uint8_t FireTimes(int times) {
  // Clamping comes before the cast, since 256 would wrap to 0, which means play while held.
  return static_cast<std::uint8_t>(std::clamp(times, 0, kLargestFireTimes));
}

void WriteFireRow(Bytes row, std::uint16_t press, std::uint16_t release, int speed, int times) {
  const std::uint16_t delay = FireDelayWord(speed);
  row[kRowRepeatCountOffset] = FireTimes(times);
  row[kRowWordCountOffset] = kFireWordCount;
  SetRowWord(row, 0, press);
  SetRowWord(row, 1, delay);
  SetRowWord(row, 2, release);
  // The second delay separates the release from the next press when the row repeats.
  SetRowWord(row, 3, delay);
}

struct Modifier {
  std::size_t headOffset;
  std::uint16_t word;
  std::string_view name;
};

// In the order the row and the label list them.
constexpr std::array<Modifier, 4> kModifiers = {{
    {kSlotHotKeyCtrlOffset, kWordCtrl, "Ctrl"},
    {kSlotHotKeyShiftOffset, kWordShift, "Shift"},
    {kSlotHotKeyAltOffset, kWordAlt, "Alt"},
    {kSlotHotKeyWinOffset, kWordWin, "Win"},
}};

void AppendLabelPart(std::string& text, std::string_view part) {
  if (!text.empty()) {
    text += '+';
  }
  text += part;
}

std::string HotKeyCaption(ConstBytes slot) {
  std::string text;
  // With the none flag set, the single modifier flags are skipped, as they may still hold an
  // earlier choice.
  if (slot[kSlotHotKeyNoneOffset] == 0) {
    for (const Modifier& modifier : kModifiers) {
      if (slot[modifier.headOffset] != 0) {
        AppendLabelPart(text, modifier.name);
      }
    }
  }
  const ConstBytes row = SlotRow(slot);
  if (const auto key = KeyNameOfCode(KeyCodeOfWord(RowWord(row, kHotKeyKeyWord)))) {
    AppendLabelPart(text, *key);
  }
  return text;
}

std::string FireClickCaption(ConstBytes slot) {
  // The button number is added to the caption index of the left button, so the captions must
  // follow the order of the button numbers.
  std::string text = CaptionText(kCaptionLeftButton + FireClickButtonOfRow(SlotRow(slot)));
  if (!text.empty()) {
    text += CaptionText(kCaptionClickSuffix);
  }
  return text;
}

std::string FireKeyCaption(ConstBytes slot) {
  const ConstBytes row = SlotRow(slot);
  // With a count of zero, word 0 is not in use and must not be read as a key.
  if (row[kRowWordCountOffset] == 0) {
    return {};
  }
  return KeyNameOfCode(KeyCodeOfWord(RowWord(row, 0))).value_or(std::string());
}

}  // namespace

bool EncodeMacroRow(Bytes row, std::span<const std::uint16_t> words, LoopMode mode,
                    std::uint8_t repeatCount) {
  if (words.size() > kRowMaxWords) {
    return false;
  }
  for (std::size_t j = 0; j < words.size(); ++j) {
    SetRowWord(row, j, words[j]);
  }
  row[kRowWordCountOffset] = static_cast<std::uint8_t>(words.size());
  // The loop bit is cleared for every mode, so a row that looped before does not go on looping;
  // the kind in the low nibble survives, as in 0x88 becoming 0x08.
  row[kRowCategoryOffset] &= static_cast<std::uint8_t>(~kCategoryLoopUntilPress);
  switch (mode) {
    case LoopMode::LoopTimes:
      row[kRowRepeatCountOffset] = repeatCount;
      break;
    case LoopMode::UntilPress:
      row[kRowCategoryOffset] |= kCategoryLoopUntilPress;
      break;
    case LoopMode::UntilRelease:
      row[kRowRepeatCountOffset] = 0;
      break;
  }
  return true;
}

void EncodeFireClickRow(Bytes row, int button, int speed, int times) {
  // Any number other than right or middle counts as left. For right, the press word is 0x2002 and
  // the release word 0x6002.
  const std::uint8_t mask = button == kFireClickRight    ? kMaskRight
                            : button == kFireClickMiddle ? kMaskMiddle
                                                         : kMaskLeft;
  WriteFireRow(row, static_cast<std::uint16_t>(kWordMouse | mask),
               static_cast<std::uint16_t>(kWordMouse | kWordRelease | mask), speed, times);
}

int FireClickButtonOfRow(ConstBytes row) {
  if (row[kRowWordCountOffset] == 0) {
    return kFireClickLeft;
  }
  // The mask drops the wheel nibble and keeps the button bits; if both right and middle are set,
  // right wins.
  const std::uint16_t mask = RowWord(row, 0) & 0xFF;
  if ((mask & kMaskRight) != 0) {
    return kFireClickRight;
  }
  if ((mask & kMaskMiddle) != 0) {
    return kFireClickMiddle;
  }
  return kFireClickLeft;
}

bool EncodeFireKeyRow(Bytes row, std::uint16_t keyWord, int speed, int times) {
  if (keyWord == 0) {
    return false;
  }
  // Clearing the top two bits first keeps the addition from carrying: 0x0104 and 0x4104 both give
  // 0x4104.
  const auto release = static_cast<std::uint16_t>((keyWord & 0x3FFF) + kWordRelease);
  WriteFireRow(row, keyWord, release, speed, times);
  return true;
}

bool EncodeHotKeyRecord(Bytes slot, const HotKeyChoice& choice) {
  // The order must match kModifiers, because the loop below pairs the two by index.
  const std::array<bool, 4> chosen = {choice.ctrl, choice.shift, choice.alt, choice.win};
  const bool anyModifier =
      !choice.none && std::any_of(chosen.begin(), chosen.end(), [](bool b) { return b; });
  // A modifier alone is enough, but with none chosen a key is required.
  if (choice.keyWord == 0 && !anyModifier) {
    return false;
  }
  slot[kSlotHotKeyNoneOffset] = choice.none ? 1 : 0;
  const Bytes row = SlotRow(slot);
  for (std::size_t i = 0; i < kModifiers.size(); ++i) {
    const bool down = !choice.none && chosen[i];
    // With none chosen, the slot's modifier flags keep their old values while the row's modifier
    // words become 0.
    if (!choice.none) {
      slot[kModifiers[i].headOffset] = down ? 1 : 0;
    }
    // An unused modifier leaves a 0 word instead of closing the gap, so the key is always word 4.
    // Ctrl and Alt give 0x0100, 0, 0x0400, 0, then the key.
    SetRowWord(row, i, down ? kModifiers[i].word : 0);
  }
  SetRowWord(row, kHotKeyKeyWord, choice.keyWord);
  row[kRowWordCountOffset] = kHotKeyWordCount;
  row[kRowRepeatCountOffset] = 0;
  return true;
}

std::string FunctionCaption(ConstBytes slot, int kind) {
  switch (kind) {
    case kCaptionKindHotKey:
      return HotKeyCaption(slot);
    case kCaptionKindFireClick:
      return FireClickCaption(slot);
    case kCaptionKindFireKey:
      return FireKeyCaption(slot);
    case 3:
    case kCaptionKindMacro:
      // The caption is the name stored in the slot, converted to UTF-8; the row is not consulted.
      return Utf16ToUtf8(ReadUtf16Field(slot, kSlotNameOffset, kSlotNameMaxUnits));
    default:
      return {};
  }
}

}  // namespace vermio
