/*
 * Applies single edits to a profile record, checking each one first and answering with an outcome
 * that carries the reason when it is refused. Numbers to be stored arrive as 64-bit values and are
 * narrowed only after their range check. A refused edit leaves the record as it was. Button edits
 * meet in StoreSlot and texts in StoreText, so their shared rules live there. Depending on check_,
 * the profile's last Left Click is guarded at each edit or in Finish, after all of them.
 */
#include "model/profile_editor.h"

#include <algorithm>

#include "base/log.h"
#include "base/text.h"
#include "model/button_function.h"
#include "model/catalogue.h"
#include "model/colours.h"
#include "model/device_header.h"
#include "model/function_row.h"
#include "model/pointer_values.h"
#include "model/setting_ranges.h"

namespace vermio {

namespace {

EditOutcome Taken() {
  return {};
}

EditOutcome Refused(std::string reason) {
  return {std::move(reason)};
}

EditOutcome OutsideRange(IntRange range) {
  return Refused(Format("a whole number from %d to %d was expected", range.min, range.max));
}

bool ButtonSlotExists(int button, int layer) {
  return button >= 0 && button < kButtonCount && layer >= 0 && layer < kLayerCount;
}

// The row's caption decides, so the bytes of the slot outside its row play no part.
bool SlotIsLeftClick(ConstBytes slot) {
  return RowCaptionIndex(SlotRow(slot)) == kCaptionLeftClick;
}

template <typename Change>
void ChangePointerValues(ProfileRecord& record, Change change) {
  // The values are read and written back as a set, so a change to one field carries the others
  // along.
  PointerValues values = ProfilePointerValues(record);
  change(values);
  SetProfilePointerValues(record, values);
}

// The choice with the edit's parts taken, or why a part cannot be.
EditOutcome EditColour(ColourChoice& choice, const ColourEdit& edit) {
  // The parts are applied to a copy: an edit with a valid palette index but an rgb of 0x1000000 is
  // refused whole, and choice keeps its old index.
  ColourChoice edited = choice;
  if (edit.paletteIndex) {
    if (*edit.paletteIndex < 0 || *edit.paletteIndex >= static_cast<std::int64_t>(kPaletteSize)) {
      return Refused(Format("a palette index from 0 to %zu was expected", kPaletteSize - 1));
    }
    edited.paletteIndex = static_cast<std::uint8_t>(*edit.paletteIndex);
  }
  if (edit.rgb) {
    if (*edit.rgb < 0 || *edit.rgb > 0xFFFFFF) {
      return Refused("a colour from #000000 to #FFFFFF was expected");
    }
    edited.rgb = static_cast<ColourValue>(*edit.rgb);
  }
  // The parts are independent: giving rgb does not switch custom on, and a part left out keeps its
  // old value.
  if (edit.custom) {
    edited.custom = *edit.custom ? 1 : 0;
  }
  choice = edited;
  return Taken();
}

// A name or path checked as the record can hold it: what refuses it, or
// nothing. what names the text in the message ("a name").
std::optional<std::string> TextRefusal(const std::u32string& text, std::string_view what,
                                       std::size_t maxUnits) {
  if (const std::optional<char32_t> control = FirstControlCharacter(text)) {
    return Format("%.*s cannot hold control characters (%s)", static_cast<int>(what.size()),
                  what.data(), CodePointName(*control).c_str());
  }
  // The limit counts UTF-16 units, as the record stores them. U+1F600 is one character but two
  // units, so 8 of them take 16 and do not fit a limit of 15.
  const std::size_t units = Utf16Length(text);
  if (units <= maxUnits) {
    return std::nullopt;
  }
  const std::size_t characters = VisibleCharacterCount(text);
  // Equal counts need no explanation. Otherwise 8 characters could be refused under a limit of 15,
  // so the longer message gives both numbers.
  if (characters == units) {
    return Format("%.*s holds at most %zu characters; this one has %zu",
                  static_cast<int>(what.size()), what.data(), maxUnits, characters);
  }
  return Format(
      "%.*s holds at most %zu characters, and some take the room of two (characters beyond "
      "U+FFFF, such as most emoji, and accents written as marks of their own); this one has %zu "
      "characters, taking the room of %zu",
      static_cast<int>(what.size()), what.data(), maxUnits, characters, units);
}

std::u16string ToUtf16(const std::u32string& text) {
  std::u16string out;
  for (const char32_t c : text) {
    if (c > 0xFFFF) {
      // U+1F600 gives v = 0xF600: the high half is 0xD800 + 0x3D = 0xD83D, the low half 0xDC00 +
      // 0x200 = 0xDE00.
      const char32_t v = c - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

constexpr std::string_view kNameWhat = "a name";
constexpr std::string_view kApplicationWhat = "an application path";
constexpr const char* kNotUtf8 = "the text is not valid UTF-8";
constexpr const char* kNotUtf16 = "the text is not valid UTF-16 (half of a surrogate pair)";

// store runs last, after decoding and the checks for control characters and length, so a refused
// text leaves the old one in the record. The UTF-8 and UTF-16 setters differ just in the decoder
// and its message.
template <typename Store>
EditOutcome StoreText(const std::optional<std::u32string>& decoded, const char* undecodable,
                      std::string_view what, std::size_t maxUnits, Store store) {
  if (!decoded) {
    return Refused(undecodable);
  }
  if (std::optional<std::string> refusal = TextRefusal(*decoded, what, maxUnits)) {
    return Refused(std::move(*refusal));
  }
  store(ToUtf16(*decoded));
  return Taken();
}

}  // namespace

// hadLeftClick_ is taken once, before any edit, so that Finish can tell a profile that lost its
// Left Click from one that came without.
ProfileEditor::ProfileEditor(ProfileRecord& record, LeftClickCheck check)
    : record_(record), check_(check), hadLeftClick_(HasLeftClick(record)) {}

// --- The mouse ---------------------------------------------------------------

EditOutcome ProfileEditor::SetReportRate(std::int64_t hertz) {
  // Compared as 64-bit values: 2^32 + 250 is no 250.
  const auto rate = std::find_if(kReportRates.begin(), kReportRates.end(),
                                 [hertz](const ReportRate& r) { return r.hertz == hertz; });
  if (rate == kReportRates.end()) {
    std::string rates;
    for (const ReportRate& r : kReportRates) {
      rates += (rates.empty() ? "" : ", ") + std::to_string(r.hertz);
    }
    return Refused("one of " + rates + " was expected");
  }
  // The header takes the interval paired with the rate in kReportRates, not the hertz value.
  SetReportInterval(ProfileHeader(record_), rate->interval);
  return Taken();
}

EditOutcome ProfileEditor::SetCurrentStage(std::int64_t stage) {
  const IntRange stages{0, kDpiStagesOffered - 1};
  if (!stages.Contains(stage)) {
    return OutsideRange(stages);
  }
  SetCurrentDpiStage(ProfileHeader(record_), static_cast<int>(stage));
  return Taken();
}

EditOutcome ProfileEditor::SetStageStep(int stage, std::int64_t step) {
  if (stage < 0 || stage >= kDpiStagesWithSlider) {
    return Refused(Format("stage %d has no DPI step of its own", stage));
  }
  if (!kDpiSliderRange.Contains(step)) {
    return OutsideRange(kDpiSliderRange);
  }
  // step is a slider position, so it is converted to the code that the header stores.
  SetDpiStageCode(ProfileHeader(record_), stage, DpiCodeOfPosition(static_cast<int>(step)));
  return Taken();
}

EditOutcome ProfileEditor::SetStageEnabled(int stage, bool enabled) {
  if (stage < 0 || stage >= kDpiStagesOffered) {
    return Refused(Format("stage %d cannot be switched on or off", stage));
  }
  SetDpiStageEnabled(ProfileHeader(record_), stage, enabled);
  return Taken();
}

EditOutcome ProfileEditor::EditStageColour(int stage, const ColourEdit& edit) {
  if (stage < 0 || stage >= kDpiStagesWithSlider) {
    return Refused(Format("stage %d has no colour of its own", stage));
  }
  // The edit may carry only some parts, so it starts from the stored colour, which is written back
  // only when every given part was accepted.
  ColourChoice choice = ProfileDpiColour(record_, stage);
  if (EditOutcome outcome = EditColour(choice, edit); !outcome.Ok()) {
    return outcome;
  }
  SetProfileDpiColour(record_, stage, choice);
  return Taken();
}

// --- Axes --------------------------------------------------------------------

EditOutcome ProfileEditor::SetAxis(SensitivityAxis axis, std::int64_t value) {
  if (!kAxisRange.Contains(value)) {
    return OutsideRange(kAxisRange);
  }
  SetAxisSensitivity(record_, axis, static_cast<std::uint8_t>(value));
  return Taken();
}

void ProfileEditor::SetSeparateAxes(bool separate) {
  // The qualifier is needed: inside the class the plain name finds this member, which hides the
  // free function. The light setters below do the same.
  vermio::SetSeparateAxes(record_, separate);
}

// --- Lighting ------------------------------------------------------------------

void ProfileEditor::SetLightOn(bool on) {
  vermio::SetLightOn(ProfileHeader(record_), on);
}

EditOutcome ProfileEditor::SetLightEffect(std::int64_t effect) {
  const IntRange effects{0, kLightEffectCount - 1};
  if (!effects.Contains(effect)) {
    return OutsideRange(effects);
  }
  // Narrowed only after the check; cut to a byte before it, 256 would become 0 and pass as a valid
  // effect.
  vermio::SetLightEffect(ProfileHeader(record_), static_cast<std::uint8_t>(effect));
  return Taken();
}

EditOutcome ProfileEditor::SetLightSpeed(std::int64_t speed) {
  if (!kLightSpeedRange.Contains(speed)) {
    return OutsideRange(kLightSpeedRange);
  }
  vermio::SetLightSpeed(ProfileHeader(record_), static_cast<std::uint8_t>(speed));
  return Taken();
}

EditOutcome ProfileEditor::EditLightColour(const ColourEdit& edit) {
  ColourChoice choice = ProfileLightColour(record_);
  if (EditOutcome outcome = EditColour(choice, edit); !outcome.Ok()) {
    return outcome;
  }
  SetProfileLightColour(record_, choice);
  // The light colour is kept twice, as the choice in the profile and as resolved device bytes in
  // the header. Both are written here so that they stay in step.
  SetLightColourBytes(ProfileHeader(record_), ColourToDeviceBytes(ResolveColour(choice)));
  return Taken();
}

// --- Pointer -------------------------------------------------------------------

EditOutcome ProfileEditor::SetPointerSpeed(std::int64_t speed) {
  if (!kPointerSpeedRange.Contains(speed)) {
    return OutsideRange(kPointerSpeedRange);
  }
  ChangePointerValues(
      record_, [speed](PointerValues& v) { v.pointerSpeed = static_cast<std::int32_t>(speed); });
  return Taken();
}

void ProfileEditor::SetPointerAcceleration(bool on) {
  ChangePointerValues(record_, [on](PointerValues& v) { v.enhancePointerPrecision = on; });
}

EditOutcome ProfileEditor::SetDoubleClickTime(std::int64_t milliseconds) {
  if (!kDoubleClickTimeRange.Contains(milliseconds)) {
    return OutsideRange(kDoubleClickTimeRange);
  }
  ChangePointerValues(record_, [milliseconds](PointerValues& v) {
    v.doubleClickTime = static_cast<std::int32_t>(milliseconds);
  });
  return Taken();
}

EditOutcome ProfileEditor::SetWheelLines(std::int64_t lines) {
  if (!kWheelLinesRange.Contains(lines)) {
    return OutsideRange(kWheelLinesRange);
  }
  ChangePointerValues(record_, [lines](PointerValues& v) {
    v.wheelScrollLines = static_cast<std::int32_t>(lines);
  });
  return Taken();
}

void ProfileEditor::SetWheelPage(bool onePage) {
  // The stored line count is left alone, so it is still there when the flag is switched off.
  ChangePointerValues(record_, [onePage](PointerValues& v) { v.scrollOnePage = onePage; });
}

// --- Buttons -------------------------------------------------------------------

bool ProfileEditor::MayReassign(int button, int layer) const {
  // Asks whether a Left Click would remain without this slot. check_ is not consulted, so under
  // WhenFinished the answer can be no although StoreSlot accepts the edit.
  return ButtonSlotExists(button, layer) && HasLeftClickBesides(record_, button, layer);
}

SlotRecord ProfileEditor::EditorStart(int button, int layer, EditorMode mode) const {
  if (!ButtonSlotExists(button, layer)) {
    return EditorStartSlot(SlotRecord{}, mode);
  }
  return EditorStartSlot(ProfileSlot(record_, button, layer), mode);
}

EditOutcome ProfileEditor::StoreSlot(int button, int layer, const SlotRecord& slot) {
  if (!ButtonSlotExists(button, layer)) {
    // Messages count buttons from 1 but show the layer as it is: button 0, layer 1 reads "button
    // 1, layer 1".
    return Refused(Format("there is no button %d, layer %d", button + 1, layer));
  }
  const Bytes stored = ProfileSlot(record_, button, layer);
  // Replacing a Left Click with another passes, as does replacing one of two. Under EachEdit,
  // moving the only Left Click to another button therefore means storing the new slot first and
  // changing the old one after it.
  if (check_ == LeftClickCheck::EachEdit && SlotIsLeftClick(stored) && !SlotIsLeftClick(slot) &&
      !HasLeftClickBesides(record_, button, layer)) {
    return Refused("the profile's only Left Click cannot be reassigned");
  }
  std::copy(slot.begin(), slot.end(), stored.begin());
  return Taken();
}

EditOutcome ProfileEditor::AssignCatalogueRow(int button, int layer, int row) {
  if (row < 0 || row >= kCatalogueSize) {
    return Refused(Format("there is no function %d in the catalogue", row));
  }
  if (!ButtonSlotExists(button, layer)) {
    return Refused(Format("there is no button %d, layer %d", button + 1, layer));
  }
  SlotRecord slot{};
  // Only the row changes, so the copy brings along the rest of the present slot. It also leaves
  // the stored slot intact for StoreSlot, which compares old with new and may still refuse.
  const ConstBytes current = ProfileSlot(record_, button, layer);
  std::copy(current.begin(), current.end(), slot.begin());
  const FunctionRow& chosen = CatalogueRow(row);
  std::copy(chosen.begin(), chosen.end(), SlotRow(Bytes(slot)).begin());
  return StoreSlot(button, layer, slot);
}

EditOutcome ProfileEditor::AssignSlot(int button, int layer, ConstBytes slot) {
  // The span may have any length, while the copy below fills a record of fixed size.
  if (slot.size() != kSlotRecordSize) {
    return Refused(Format("a slot of %zu bytes was expected", kSlotRecordSize));
  }
  SlotRecord taken{};
  std::copy(slot.begin(), slot.end(), taken.begin());
  return StoreSlot(button, layer, taken);
}

EditOutcome ProfileEditor::AssignFunctionText(int button, std::string_view text,
                                              const MacroList* macros) {
  if (!ButtonSlotExists(button, 0)) {
    return Refused(Format("there is no button %d", button + 1));
  }
  SlotRecord slot{};
  const ConstBytes current = ProfileSlot(record_, button, 0);
  std::copy(current.begin(), current.end(), slot.begin());
  // Works on the copy, so anything written before a refusal is dropped. A text accepted here must
  // still pass the Left Click check in StoreSlot.
  if (std::optional<std::string> refusal = AssignButtonFunction(slot, text, macros)) {
    return Refused(std::move(*refusal));
  }
  return StoreSlot(button, 0, slot);
}

// --- Texts -----------------------------------------------------------------------

EditOutcome ProfileEditor::SetName(std::string_view text) {
  return StoreText(DecodeUtf8(text), kNotUtf8, kNameWhat, kProfileNameMaxUnits,
                   [this](const std::u16string& t) { SetProfileName(record_, t); });
}

EditOutcome ProfileEditor::SetName(std::u16string_view text) {
  return StoreText(DecodeUtf16(text), kNotUtf16, kNameWhat, kProfileNameMaxUnits,
                   [this](const std::u16string& t) { SetProfileName(record_, t); });
}

EditOutcome ProfileEditor::SetApplication(std::string_view text) {
  return StoreText(DecodeUtf8(text), kNotUtf8, kApplicationWhat, kProfileExePathMaxUnits,
                   [this](const std::u16string& t) { SetProfileExePath(record_, t); });
}

EditOutcome ProfileEditor::SetApplication(std::u16string_view text) {
  return StoreText(DecodeUtf16(text), kNotUtf16, kApplicationWhat, kProfileExePathMaxUnits,
                   [this](const std::u16string& t) { SetProfileExePath(record_, t); });
}

EditOutcome ProfileEditor::Finish() const {
  // Under WhenFinished the Left Click may be missing between edits, so a swap works in either
  // order and only the final state counts. A profile that had none at the start is not refused.
  // Nothing is undone here: after a refusal the record still holds the edits.
  if (check_ == LeftClickCheck::WhenFinished && hadLeftClick_ && !HasLeftClick(record_)) {
    return Refused("the profile's only Left Click cannot be reassigned");
  }
  return Taken();
}

}  // namespace vermio
