/*
 * Turns a button slot into one line of text and such a line back into slot bytes. Reading goes by
 * the kind of the slot's function row; writing goes by the text's prefix, and text without a known
 * prefix is looked up as a catalogue caption. The parsers return an error text, or nothing on
 * success, and build their result apart from the slot, which is written only once everything has
 * been accepted. ButtonFunctionForm joins both directions: it assigns the text to a copy of the
 * slot and falls back to hexadecimal bytes when the copy comes out different.
 */
#include "model/button_function.h"

#include <algorithm>
#include <array>

#include "base/log.h"
#include "base/text.h"
#include "model/captions.h"
#include "model/catalogue.h"
#include "model/function_row_builders.h"
#include "model/keys.h"
#include "model/macro_list.h"
#include "model/setting_ranges.h"
#include "model/slot_record.h"

namespace vermio {

namespace {

constexpr std::string_view kMacroPrefix = "macro:";
constexpr std::string_view kComboPrefix = "combo:";
constexpr std::string_view kFireClickPrefix = "fire-click:";
constexpr std::string_view kFireKeyPrefix = "fire-key:";
constexpr std::string_view kSlotPrefix = "slot:";

// The buttons a fire click repeats, as the editor numbers them.
constexpr std::array<std::string_view, 3> kFireButtons = {"left", "right", "middle"};

// The modifiers of a key combination in the order of the row's words.
constexpr std::array<std::string_view, 4> kModifierNames = {"Ctrl", "Shift", "Alt", "Win"};
// Words 0 to 3 of a key combination's row belong to the four modifiers, so the key follows in word
// 4.
constexpr std::size_t kComboKeyWord = 4;

// The views point at string literals, so they stay valid in the list AssignableFunctions returns.
std::string_view KindName(std::uint8_t kind) {
  switch (kind) {
    case kCategoryMouse:
      return "mouse";
    case kCategoryMultimedia:
      return "multimedia";
    case kCategoryEditing:
      return "editing";
    case kCategoryWindows:
      return "system";
    case kCategoryDevice:
      return "device";
    default:
      return "other";
  }
}

// RowOfCaption and AssignableFunctions both leave these rows out, so a template can be neither
// assigned by its caption nor listed as assignable.
bool IsTemplateRow(int row) {
  return row == kRowMacroTemplate || row == kRowFireKeyTemplate || row == kRowFireClickTemplate ||
         row == kRowHotKeyTemplate;
}

// Whether the window's button menu shows an entry for the row: the entry is
// visible, and so is its submenu when it sits in one.
bool OfferedByMenu(int row) {
  // This relies on the order of the menu entries: one with a negative row sets the visibility for
  // the nested entries after it, until the next such entry. Entries at depth 0 ignore it. A row
  // that appears more than once counts as offered as soon as one of its entries shows.
  bool submenuVisible = true;
  for (const ButtonMenuEntry& entry : ButtonMenuEntries()) {
    if (entry.row < 0) {
      submenuVisible = entry.visible;
    } else if (entry.row == row && entry.visible && (entry.depth == 0 || submenuVisible)) {
      return true;
    }
  }
  return false;
}

// The forms' names ignore letter case, as the captions do.
bool StartsWith(std::string_view text, std::string_view prefix) {
  // substr stops at the end of the text, so a text shorter than the prefix is compared as it is
  // and does not match.
  return EqualIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::string KeyNameOfWord(std::uint16_t word) {
  return KeyNameOfCode(KeyCodeOfWord(word)).value_or(std::string());
}

// "fire-...:FIRST,SPEED,TIMES" from a fire row: speed is the low byte of the
// delay word, times the play count.
std::string FireText(std::string_view prefix, std::string_view first, ConstBytes row) {
  const int speed = RowWordCount(row) > 0 ? RowWord(row, 1) & 0xFF : 0;
  // The views need not end in a null character, so each is printed with its length as the
  // precision. A delay word 0xC032 has the low byte 0x32, so with "right" and a play count of 10
  // the text is "fire-click:right,50,10".
  return Format("%.*s%.*s,%d,%u", static_cast<int>(prefix.size()), prefix.data(),
                static_cast<int>(first.size()), first.data(), speed, RowRepeatCount(row));
}

std::string ComboText(ConstBytes row) {
  std::string text;
  // Word 4 is read below, so the row needs at least five words; a shorter one gives the bare
  // prefix.
  if (RowWordCount(row) > kComboKeyWord) {
    for (std::size_t i = 0; i < kModifierNames.size(); ++i) {
      if (RowWord(row, i) != 0) {
        text += text.empty() ? "" : "+";
        text += kModifierNames[i];
      }
    }
    const std::string key = KeyNameOfWord(RowWord(row, kComboKeyWord));
    if (!key.empty()) {
      text += text.empty() ? "" : "+";
      text += key;
    }
  }
  return std::string(kComboPrefix) + text;
}

// The catalogue row captioned text, templates left out; -1 when none is.
int RowOfCaption(std::string_view text) {
  // The first row wins when several share a caption. For a slot holding one of the later rows,
  // ButtonFunctionForm notices that the bytes differ and writes the slot form instead.
  for (int row = 0; row < kCatalogueSize; ++row) {
    if (!IsTemplateRow(row) &&
        EqualIgnoringCase(CaptionText(RowCaptionIndex(CatalogueRow(row))), text)) {
      return row;
    }
  }
  return -1;
}

// The numbers of a fire form: "FIRST,SPEED,TIMES", split from the right so
// that a key named "," or ",<" stays whole.
struct FireParts {
  std::string_view first;
  int speed = 0;
  int times = 0;
};

std::optional<std::string> SplitFire(std::string_view spec, FireParts& parts) {
  const std::size_t lastComma = spec.rfind(',');
  // A last comma at position 0 is handled apart, because lastComma - 1 would wrap around to npos
  // and the search would find the same comma again. In ",<,50,10" the last comma is at 5 and the
  // middle one at 2, which leaves ",<" as the key, 50 as the speed and 10 as the times.
  const std::size_t middleComma = lastComma == std::string_view::npos || lastComma == 0
                                      ? std::string_view::npos
                                      : spec.rfind(',', lastComma - 1);
  if (middleComma == std::string_view::npos) {
    return "three parts separated by commas were expected";
  }
  const std::optional<long long> speed =
      ParseDecimal(spec.substr(middleComma + 1, lastComma - middleComma - 1));
  const std::optional<long long> times = ParseDecimal(spec.substr(lastComma + 1));
  // Both ranges are checked on the parsed long long, before the casts to int below.
  if (!speed || !kFireSpeedRange.Contains(*speed)) {
    return Format("the speed must be a whole number of milliseconds from %d to %d",
                  kFireSpeedRange.min, kFireSpeedRange.max);
  }
  if (!times || !kFireTimesRange.Contains(*times)) {
    return Format("the times must be a whole number from %d to %d", kFireTimesRange.min,
                  kFireTimesRange.max);
  }
  // The first part is passed on unchecked: the callers look it up as a button or as a key.
  parts = {spec.substr(0, middleComma), static_cast<int>(*speed), static_cast<int>(*times)};
  return std::nullopt;
}

std::optional<std::string> AssignFireClick(Bytes slot, std::string_view spec) {
  FireParts parts;
  if (std::optional<std::string> error = SplitFire(spec, parts)) {
    return error;
  }
  const auto button = std::find_if(kFireButtons.begin(), kFireButtons.end(),
                                   [&](auto name) { return EqualIgnoringCase(name, parts.first); });
  if (button == kFireButtons.end()) {
    return "the button must be left, right or middle";
  }
  // The row is built in a working record and copied over the whole slot at the end, so a refused
  // text leaves the slot untouched. The record's head is clean, so the slot's former name and play
  // settings go.
  SlotRecord working = EditorStartSlot(slot, EditorMode::FireClick);
  // The position in kFireButtons is the button's number for the encoder, and ButtonFunctionText
  // indexes the same array on the way back; reordering it would change which button a text means.
  EncodeFireClickRow(SlotRow(Bytes(working)), static_cast<int>(button - kFireButtons.begin()),
                     parts.speed, parts.times);
  std::copy(working.begin(), working.end(), slot.begin());
  return std::nullopt;
}

std::optional<std::string> AssignFireKey(Bytes slot, std::string_view spec) {
  FireParts parts;
  if (std::optional<std::string> error = SplitFire(spec, parts)) {
    return error;
  }
  const std::optional<std::uint16_t> code = KeyCodeOfName(parts.first);
  if (!code) {
    return "no key is named '" + std::string(parts.first) + "'";
  }
  SlotRecord working = EditorStartSlot(slot, EditorMode::FireKey);
  // The encoder can still refuse a code that has a name, and this is reported like an unknown key.
  if (!EncodeFireKeyRow(SlotRow(Bytes(working)), KeyPressWord(*code), parts.speed, parts.times)) {
    return "no key is named '" + std::string(parts.first) + "'";
  }
  std::copy(working.begin(), working.end(), slot.begin());
  return std::nullopt;
}

// Takes the leading "modifier+" parts off spec; what is left names the key,
// or is itself the last modifier.
std::optional<std::string> ParseCombo(std::string_view spec, HotKeyChoice& choice) {
  // The pointers follow the order of kModifierNames, since one index serves both arrays.
  std::array<bool*, 4> chosen = {&choice.ctrl, &choice.shift, &choice.alt, &choice.win};
  while (!spec.empty()) {
    bool found = false;
    for (std::size_t i = 0; i < kModifierNames.size() && !found; ++i) {
      const std::string_view name = kModifierNames[i];
      // A modifier counts when it is the whole rest or is followed by '+', so a key whose name
      // merely begins like a modifier stays whole. "ctrl+shift+f5" loses "ctrl+" and then
      // "shift+"; "f5" matches no modifier, ends the loop and is looked up as the key. The
      // modifiers may come in any order, and a repeated one changes nothing.
      const bool last = EqualIgnoringCase(spec, name);
      if (last || (spec.size() > name.size() && spec[name.size()] == '+' &&
                   EqualIgnoringCase(spec.substr(0, name.size()), name))) {
        *chosen[i] = true;
        spec.remove_prefix(last ? spec.size() : name.size() + 1);
        // Without this test "ctrl+" would pass as Ctrl alone, because an empty rest ends the loop
        // as if the text were complete.
        if (!last && spec.empty()) {
          return "a key or a modifier was expected after '+'";
        }
        found = true;
      }
    }
    if (!found) {
      break;
    }
  }
  if (!spec.empty()) {
    const std::optional<std::uint16_t> code = KeyCodeOfName(spec);
    if (!code) {
      return "no key is named '" + std::string(spec) + "'";
    }
    choice.keyWord = KeyPressWord(*code);
  }
  return std::nullopt;
}

std::optional<std::string> AssignCombo(Bytes slot, std::string_view spec) {
  HotKeyChoice choice;
  if (std::optional<std::string> error = ParseCombo(spec, choice)) {
    return error;
  }
  SlotRecord working = EditorStartSlot(slot, EditorMode::HotKey);
  // The encoder gets the whole record and not just the row, since the head of a key combination
  // holds modifier choices too.
  if (!EncodeHotKeyRecord(working, choice)) {
    return "a key combination needs a key or a modifier";
  }
  std::copy(working.begin(), working.end(), slot.begin());
  return std::nullopt;
}

// The macro's own record, name, play settings and row included: the row was
// encoded with its loop mode when the macro was last confirmed.
std::optional<std::string> AssignMacro(Bytes slot, std::string_view name, const MacroList* macros) {
  // Without a list the index is -1 as well, so a missing list and an unknown name give the same
  // error.
  const int index = macros != nullptr ? macros->FindMacro(Utf8ToUtf16(name)) : -1;
  if (index < 0) {
    return "no macro is named '" + std::string(name) + "'";
  }
  const ConstBytes record = macros->Record(index);
  std::copy(record.begin(), record.end(), slot.begin());
  return std::nullopt;
}

// "slot:" and the slot's 295 bytes as hexadecimal pairs; trailing zero
// bytes may be left out.
std::string SlotText(ConstBytes slot) {
  std::size_t used = slot.size();
  // Only zeros at the end are dropped; those between other bytes are written out. A slot of
  // nothing but zeros becomes the bare prefix, which AssignSlotBytes reads back as 295 zeros.
  while (used > 0 && slot[used - 1] == 0) {
    --used;
  }
  std::string text(kSlotPrefix);
  for (std::size_t i = 0; i < used; ++i) {
    text += Format("%02X", slot[i]);
  }
  return text;
}

int HexValue(char c) {
  return c >= '0' && c <= '9'   ? c - '0'
         : c >= 'a' && c <= 'f' ? c - 'a' + 10
         : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                : -1;
}

std::optional<std::string> AssignSlotBytes(Bytes slot, std::string_view hex) {
  // An even length also keeps hex[i + 1] below within the text. The longest form has 2 * 295 = 590
  // digits.
  if (hex.size() % 2 != 0 || hex.size() > 2 * kSlotRecordSize) {
    return Format("a slot is written as up to %zu pairs of hexadecimal digits", kSlotRecordSize);
  }
  // Starting from zeros supplies the trailing bytes the text left out.
  SlotRecord bytes{};
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexValue(hex[i]);
    const int low = HexValue(hex[i + 1]);
    if (high < 0 || low < 0) {
      return Format("a slot is written as up to %zu pairs of hexadecimal digits", kSlotRecordSize);
    }
    bytes[i / 2] = static_cast<std::uint8_t>(high * 16 + low);
  }
  std::copy(bytes.begin(), bytes.end(), slot.begin());
  return std::nullopt;
}

}  // namespace

SlotRecord EditorStartSlot(ConstBytes slot, EditorMode mode) {
  int templateRow = kRowMacroTemplate;
  switch (mode) {
    case EditorMode::HotKey:
      templateRow = kRowHotKeyTemplate;
      break;
    case EditorMode::FireClick:
      templateRow = kRowFireClickTemplate;
      break;
    case EditorMode::FireKey:
      templateRow = kRowFireKeyTemplate;
      break;
    case EditorMode::MacroManager:
      templateRow = kRowMacroTemplate;
      break;
  }
  SlotRecord working{};
  const Bytes workingRow = SlotRow(Bytes(working));
  // A slot of another size is not read at all; the editor then starts from the template row and a
  // zero head.
  if (slot.size() == kSlotRecordSize) {
    if (mode == EditorMode::HotKey || mode == EditorMode::MacroManager) {
      std::copy(slot.begin(), slot.end(), working.begin());
    } else {
      const ConstBytes row = SlotRow(slot);
      std::copy(row.begin(), row.end(), workingRow.begin());
    }
  }
  const FunctionRow& chosen = CatalogueRow(templateRow);
  // The caption index tells whether the row is already of the editor's kind. If so, its present
  // values stay for editing; otherwise the template replaces them.
  if (slot.size() != kSlotRecordSize || RowCaptionIndex(workingRow) != RowCaptionIndex(chosen)) {
    std::copy(chosen.begin(), chosen.end(), workingRow.begin());
    if (mode == EditorMode::HotKey) {
      // Only the hot-key editor needs this: the repeat editors never copied the head, and the
      // macro editor keeps the one it was given.
      std::fill(working.begin(), working.begin() + kSlotHeadSize, std::uint8_t{0});
    }
  }
  return working;
}

std::string ButtonFunctionText(ConstBytes slot) {
  const ConstBytes row = SlotRow(slot);
  switch (RowKind(row)) {
    case kCategoryMacro:
      // The name comes from the slot itself and not from a macro list, so it may name a macro that
      // a list does not hold.
      return std::string(kMacroPrefix) + Utf16ToUtf8(SlotName(slot));
    case kCategoryHotKey:
      return ComboText(row);
    case kCategoryFireClick:
      return FireText(kFireClickPrefix,
                      kFireButtons[static_cast<std::size_t>(FireClickButtonOfRow(row))], row);
    case kCategoryFireKey:
      return FireText(kFireKeyPrefix,
                      RowWordCount(row) > 0 ? KeyNameOfWord(RowWord(row, 0)) : std::string(), row);
    default:
      break;
  }
  const std::string caption = CaptionText(RowCaptionIndex(row));
  // A row without a caption is shown by its number. This text has none of the prefixes
  // AssignButtonFunction knows, so it serves for display.
  return caption.empty() ? Format("unknown:%u", RowCaptionIndex(row)) : caption;
}

std::string ButtonFunctionForm(ConstBytes slot, const MacroList* macros) {
  const std::string text = ButtonFunctionText(slot);
  // A text with a control character would forge the tool's KEY=VALUE lines.
  if (PrintableText(text) == text) {
    // With no list the trial below would refuse every macro, so a named one is returned without
    // the check. A macro without a name goes on and ends up in the slot form.
    if (macros == nullptr && RowKind(SlotRow(slot)) == kCategoryMacro && !SlotName(slot).empty()) {
      return text;
    }
    // The trial starts from the slot's own bytes because a caption replaces only the row: the head
    // is then equal by itself, and the comparison turns on the row.
    SlotRecord again{};
    std::copy(slot.begin(), slot.end(), again.begin());
    // An empty result means that the assignment succeeded, hence the negation.
    if (!AssignButtonFunction(again, text, macros) &&
        std::equal(again.begin(), again.end(), slot.begin(), slot.end())) {
      return text;
    }
  }
  return SlotText(slot);
}

std::optional<std::string> AssignButtonFunction(Bytes slot, std::string_view text,
                                                const MacroList* macros) {
  // The size is checked before any form is tried, since the parsers below copy whole records into
  // the slot.
  if (slot.size() != kSlotRecordSize) {
    return Format("a slot of %zu bytes was expected", kSlotRecordSize);
  }
  if (StartsWith(text, kSlotPrefix)) {
    return AssignSlotBytes(slot, text.substr(kSlotPrefix.size()));
  }
  if (StartsWith(text, kMacroPrefix)) {
    return AssignMacro(slot, text.substr(kMacroPrefix.size()), macros);
  }
  if (StartsWith(text, kComboPrefix)) {
    return AssignCombo(slot, text.substr(kComboPrefix.size()));
  }
  if (StartsWith(text, kFireClickPrefix)) {
    return AssignFireClick(slot, text.substr(kFireClickPrefix.size()));
  }
  if (StartsWith(text, kFireKeyPrefix)) {
    return AssignFireKey(slot, text.substr(kFireKeyPrefix.size()));
  }
  // Captions come last, so a text that begins with one of the prefixes is never looked up as a
  // caption.
  const int row = RowOfCaption(text);
  if (row < 0) {
    return "no function is named '" + std::string(text) +
           "' (see the functions command, or use macro:, combo:, fire-click: or fire-key:)";
  }
  const FunctionRow& chosen = CatalogueRow(row);
  // Only the row is replaced, so the slot keeps its head, unlike with the prefixed forms, which
  // write the whole slot.
  std::copy(chosen.begin(), chosen.end(), SlotRow(slot).begin());
  return std::nullopt;
}

bool NamesAMacro(std::string_view text) {
  // Only the prefix is looked at: "macro:" with nothing after it counts too, and whether the macro
  // exists is left to AssignButtonFunction.
  return StartsWith(text, kMacroPrefix);
}

std::vector<AssignableFunction> AssignableFunctions() {
  std::vector<AssignableFunction> functions;
  for (int row = 0; row < kCatalogueSize; ++row) {
    if (IsTemplateRow(row)) {
      continue;
    }
    const FunctionRow& r = CatalogueRow(row);
    // The row number is kept with the caption because skipped templates make the position in the
    // list differ from the catalogue row.
    functions.push_back(
        {row, CaptionText(RowCaptionIndex(r)), KindName(RowKind(r)), OfferedByMenu(row)});
  }
  return functions;
}

}  // namespace vermio
