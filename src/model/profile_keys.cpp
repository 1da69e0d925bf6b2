#include "model/profile_keys.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "base/log.h"
#include "base/text.h"
#include "model/button_function.h"
#include "model/colours.h"
#include "model/device_header.h"
#include "model/function_row.h"
#include "model/profile_editor.h"
#include "model/profile_rules.h"
#include "model/setting_ranges.h"
#include "model/slot_record.h"

namespace vermio {

namespace {

// Why a value cannot be taken; nothing when it was.
using Refusal = std::optional<std::string>;

struct KeyHandler {
  ProfileKey key;
  std::function<KeyValue(const ProfileRecord&, const MacroList*)> read;
  // Parses the value and makes the change through the editor.
  std::function<Refusal(ProfileEditor&, const KeyValue&, const MacroList*)> write;
};

Refusal RefusalOf(const EditOutcome& outcome) {
  return outcome.refusal;
}

// --- Values --------------------------------------------------------------------

std::optional<bool> SwitchOf(const KeyValue& value) {
  // Values arrive typed or, from the command line, as text, so both forms are taken. A number is
  // not a switch: an integer 1 is refused.
  if (const bool* b = std::get_if<bool>(&value)) {
    return *b;
  }
  if (const std::string* text = std::get_if<std::string>(&value)) {
    if (EqualIgnoringCase(*text, "on") || EqualIgnoringCase(*text, "true")) {
      return true;
    }
    if (EqualIgnoringCase(*text, "off") || EqualIgnoringCase(*text, "false")) {
      return false;
    }
  }
  return std::nullopt;
}

// An integer, or its decimal text; nothing for anything else, a text that is
// no number or a number past 64 bits.
std::optional<std::int64_t> NumberOf(const KeyValue& value) {
  if (const std::int64_t* i = std::get_if<std::int64_t>(&value)) {
    return *i;
  }
  if (const std::string* text = std::get_if<std::string>(&value)) {
    if (const std::optional<long long> n = ParseDecimal(*text)) {
      return static_cast<std::int64_t>(*n);
    }
  }
  return std::nullopt;
}

std::string RangeRefusal(IntRange range) {
  return Format("a whole number from %d to %d was expected", range.min, range.max);
}

// A number the key counts from 1 where the editor counts from 0 (stages and
// steps): checked in the key's own range, then handed on.
template <typename Edit>
Refusal CountedFromOne(const KeyValue& value, IntRange range, Edit edit) {
  const std::optional<std::int64_t> n = NumberOf(value);
  if (!n || !range.Contains(*n)) {
    return RangeRefusal(range);
  }
  return RefusalOf(edit(*n - 1));
}

// Two upper-case digits per channel: bytes 255, 128, 0 give #FF8000. ApplyProfileKeys compares
// values as text, so the same colour typed in lower case counts as different there and is written
// again.
std::string ColourText(ColourValue colour) {
  const DeviceColour rgb = ColourToDeviceBytes(colour);
  return Format("#%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
}

std::optional<ColourValue> ColourOfText(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') {
    return std::nullopt;
  }
  ColourValue rgb[3] = {};
  // Digits 0 and 1 go to rgb[0], 2 and 3 to rgb[1], 4 and 5 to rgb[2]. In #FF8000 the first pair
  // gives 15 * 16 + 15 = 255, the second 8 * 16 + 0 = 128 and the third 0.
  for (std::size_t i = 0; i < 6; ++i) {
    const char c = text[1 + i];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) {
      return std::nullopt;
    }
    rgb[i / 2] = rgb[i / 2] * 16 + static_cast<ColourValue>(digit);
  }
  return DeviceBytesToColour(static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                             static_cast<std::uint8_t>(rgb[2]));
}

// A palette colour reads as its index, any other as #RRGGBB.
KeyValue ColourChoiceValue(const ColourChoice& choice) {
  // A stored index past the palette has no entry to name, so it reads as the rgb value even though
  // custom is 0.
  if (choice.custom == 0 && choice.paletteIndex < kPaletteSize) {
    return static_cast<std::int64_t>(choice.paletteIndex);
  }
  return ColourText(choice.rgb);
}

// A palette index chooses the standard colour, keeping the custom one; an
// #RRGGBB chooses a custom colour, keeping the palette index.
std::variant<ColourEdit, std::string> ColourEditOf(const KeyValue& value) {
  const std::string* text = std::get_if<std::string>(&value);
  if (text != nullptr && !text->empty() && text->front() == '#') {
    const std::optional<ColourValue> rgb = ColourOfText(*text);
    if (!rgb) {
      return std::string("a colour is written #RRGGBB with six hexadecimal digits");
    }
    return ColourEdit{true, std::nullopt, static_cast<std::int64_t>(*rgb)};
  }
  const std::optional<std::int64_t> index = NumberOf(value);
  if (!index) {
    return Format("a palette index from 0 to %zu or #RRGGBB was expected", kPaletteSize - 1);
  }
  return ColourEdit{false, *index, std::nullopt};
}

// --- Keys --------------------------------------------------------------------------

std::string RangeText(IntRange range) {
  return Format("%d..%d", range.min, range.max);
}

std::string EffectNames() {
  std::string names;
  for (const std::string_view name : kLightEffectNames) {
    names += names.empty() ? "" : "|";
    names += name;
  }
  return names;
}

template <typename Get>
auto Reader(Get get) {
  return [get](const ProfileRecord& r, const MacroList*) { return KeyValue(get(r)); };
}

template <typename Get, typename Set>
void AddSwitch(std::vector<KeyHandler>& keys, std::string name, Get get, Set set) {
  keys.push_back({{std::move(name), KeyType::Switch, "on|off"},
                  Reader(get),
                  [set](ProfileEditor& e, const KeyValue& v, const MacroList*) -> Refusal {
                    const std::optional<bool> on = SwitchOf(v);
                    if (!on) {
                      return std::string("on or off was expected");
                    }
                    return set(e, *on);
                  }});
}

// A number handed to the editor as it is; the editor checks the range.
template <typename Get, typename Set>
void AddNumber(std::vector<KeyHandler>& keys, std::string name, IntRange range, Get get, Set set) {
  keys.push_back(
      {{std::move(name), KeyType::Number, RangeText(range)},
       [get](const ProfileRecord& r, const MacroList*) { return KeyValue(std::int64_t{get(r)}); },
       [set, range](ProfileEditor& e, const KeyValue& v, const MacroList*) -> Refusal {
         const std::optional<std::int64_t> n = NumberOf(v);
         if (!n) {
           return RangeRefusal(range);
         }
         return RefusalOf(set(e, *n));
       }});
}

template <typename Get, typename Set>
void AddColour(std::vector<KeyHandler>& keys, std::string name, Get get, Set set) {
  keys.push_back(
      {{std::move(name), KeyType::Colour, "0..32 (palette) or #RRGGBB"},
       [get](const ProfileRecord& r, const MacroList*) { return ColourChoiceValue(get(r)); },
       [set](ProfileEditor& e, const KeyValue& v, const MacroList*) -> Refusal {
         const std::variant<ColourEdit, std::string> edit = ColourEditOf(v);
         if (const std::string* refusal = std::get_if<std::string>(&edit)) {
           return *refusal;
         }
         return RefusalOf(set(e, std::get<ColourEdit>(edit)));
       }});
}

template <typename Set>
auto TextWriter(Set set) {
  return [set](ProfileEditor& e, const KeyValue& v, const MacroList*) -> Refusal {
    const std::string* text = std::get_if<std::string>(&v);
    if (text == nullptr) {
      return std::string("a text was expected");
    }
    return RefusalOf(set(e, *text));
  };
}

void AddTexts(std::vector<KeyHandler>& keys) {
  keys.push_back(
      {{"name", KeyType::Text, Format("text, up to %zu characters", kProfileNameMaxUnits)},
       Reader([](const ProfileRecord& r) { return Utf16ToUtf8(ProfileName(r)); }),
       TextWriter([](ProfileEditor& e, const std::string& t) { return e.SetName(t); })});
  keys.push_back(
      {{"application", KeyType::Text,
        Format("path of a program, up to %zu characters; empty for none", kProfileExePathMaxUnits)},
       Reader([](const ProfileRecord& r) { return Utf16ToUtf8(ProfileExePath(r)); }),
       TextWriter([](ProfileEditor& e, const std::string& t) { return e.SetApplication(t); })});
}

std::string ReportRatesText() {
  std::string text;
  for (const ReportRate& rate : kReportRates) {
    text += text.empty() ? "" : "|";
    text += std::to_string(rate.hertz);
  }
  return text;
}

void AddReportRate(std::vector<KeyHandler>& keys) {
  keys.push_back({{"report-rate", KeyType::Number, ReportRatesText()},
                  Reader([](const ProfileRecord& r) {
                    return std::int64_t{ReportRateOfInterval(ReportInterval(ProfileHeader(r)))
                                            .value_or(kShownRateOfUnknownInterval)};
                  }),
                  [](ProfileEditor& e, const KeyValue& v, const MacroList*) -> Refusal {
                    // A value that is no number at all is refused by the
                    // editor's words as well: -1 is no rate.
                    return RefusalOf(e.SetReportRate(NumberOf(v).value_or(-1)));
                  }});
}

void AddDpiStage(std::vector<KeyHandler>& keys, int k) {
  const std::string stage = "dpi." + std::to_string(k + 1);
  // Steps count from 1 like the stages; the slider and the table from 0.
  const IntRange steps{kDpiSliderRange.min + 1, kDpiSliderRange.max + 1};
  if (k < kDpiStagesWithSlider) {
    keys.push_back({{stage, KeyType::Number, RangeText(steps)},
                    Reader([k](const ProfileRecord& r) {
                      return std::int64_t{
                          PositionOfDpiCode(ReadDpiStage(ProfileHeader(r), k).code) + 1};
                    }),
                    [k, steps](ProfileEditor& e, const KeyValue& v, const MacroList*) -> Refusal {
                      return CountedFromOne(
                          v, steps, [&](std::int64_t step) { return e.SetStageStep(k, step); });
                    }});
  }
  AddSwitch(
      keys, stage + ".enabled",
      [k](const ProfileRecord& r) { return ReadDpiStage(ProfileHeader(r), k).enabled; },
      [k](ProfileEditor& e, bool on) { return RefusalOf(e.SetStageEnabled(k, on)); });
  if (k < kDpiStagesWithSlider) {
    AddColour(
        keys, stage + ".colour", [k](const ProfileRecord& r) { return ProfileDpiColour(r, k); },
        [k](ProfileEditor& e, const ColourEdit& c) { return e.EditStageColour(k, c); });
  }
}

void AddDpi(std::vector<KeyHandler>& keys) {
  const IntRange stages{1, kDpiStagesOffered};
  keys.push_back({{"dpi.current", KeyType::Number, RangeText(stages)},
                  Reader([](const ProfileRecord& r) {
                    return std::int64_t{CurrentDpiStage(ProfileHeader(r)) + 1};
                  }),
                  [stages](ProfileEditor& e, const KeyValue& v, const MacroList*) -> Refusal {
                    return CountedFromOne(
                        v, stages, [&](std::int64_t stage) { return e.SetCurrentStage(stage); });
                  }});
  for (int k = 0; k < kDpiStagesOffered; ++k) {
    AddDpiStage(keys, k);
  }
}

// The axes as the page's spins set them (ProfileEditor::SetAxis).
void AddSensitivity(std::vector<KeyHandler>& keys) {
  struct Axis {
    const char* name;
    std::uint8_t AxisSensitivity::*field;
    SensitivityAxis axis;
  };
  for (const Axis axis : {Axis{"sensitivity.x", &AxisSensitivity::x, SensitivityAxis::X},
                          Axis{"sensitivity.y", &AxisSensitivity::y, SensitivityAxis::Y},
                          Axis{"sensitivity.xy", &AxisSensitivity::xy, SensitivityAxis::Both}}) {
    AddNumber(
        keys, axis.name, kAxisRange,
        [axis](const ProfileRecord& r) { return int{ProfileAxes(r).*axis.field}; },
        [axis](ProfileEditor& e, std::int64_t v) { return e.SetAxis(axis.axis, v); });
  }
  AddSwitch(
      keys, "sensitivity.separate", [](const ProfileRecord& r) { return ProfileAxes(r).separate; },
      [](ProfileEditor& e, bool on) -> Refusal {
        e.SetSeparateAxes(on);
        return std::nullopt;
      });
}

void AddLightEffect(std::vector<KeyHandler>& keys) {
  keys.push_back({{"light.effect", KeyType::Text, EffectNames()},
                  Reader([](const ProfileRecord& r) {
                    // The page shows the first effect for a stored value past the last.
                    const std::uint8_t effect = LightEffect(ProfileHeader(r));
                    return std::string(kLightEffectNames[effect < kLightEffectCount ? effect : 0]);
                  }),
                  [](ProfileEditor& e, const KeyValue& v, const MacroList*) -> Refusal {
                    const std::string* text = std::get_if<std::string>(&v);
                    for (std::size_t i = 0; text != nullptr && i < kLightEffectNames.size(); ++i) {
                      if (EqualIgnoringCase(*text, kLightEffectNames[i])) {
                        return RefusalOf(e.SetLightEffect(static_cast<std::int64_t>(i)));
                      }
                    }
                    return "one of " + EffectNames() + " was expected";
                  }});
}

void AddLight(std::vector<KeyHandler>& keys) {
  AddSwitch(
      keys, "light", [](const ProfileRecord& r) { return LightOn(ProfileHeader(r)); },
      [](ProfileEditor& e, bool on) -> Refusal {
        e.SetLightOn(on);
        return std::nullopt;
      });
  AddLightEffect(keys);
  AddNumber(
      keys, "light.speed", kLightSpeedRange,
      [](const ProfileRecord& r) { return int{LightSpeed(ProfileHeader(r))}; },
      [](ProfileEditor& e, std::int64_t v) { return e.SetLightSpeed(v); });
  AddColour(
      keys, "light.colour", [](const ProfileRecord& r) { return ProfileLightColour(r); },
      [](ProfileEditor& e, const ColourEdit& c) { return e.EditLightColour(c); });
}

// Reads one of the desktop pointer settings.
template <typename T>
auto PointerGet(T PointerValues::*field) {
  return [field](const ProfileRecord& r) { return ProfilePointerValues(r).*field; };
}

template <typename Set>
auto PointerSwitch(Set set) {
  return [set](ProfileEditor& e, bool on) -> Refusal {
    (e.*set)(on);
    return std::nullopt;
  };
}

void AddPointer(std::vector<KeyHandler>& keys) {
  AddNumber(keys, "pointer.speed", kPointerSpeedRange, PointerGet(&PointerValues::pointerSpeed),
            [](ProfileEditor& e, std::int64_t v) { return e.SetPointerSpeed(v); });
  AddSwitch(keys, "pointer.acceleration", PointerGet(&PointerValues::enhancePointerPrecision),
            PointerSwitch(&ProfileEditor::SetPointerAcceleration));
  AddNumber(keys, "pointer.double-click-ms", kDoubleClickTimeRange,
            PointerGet(&PointerValues::doubleClickTime),
            [](ProfileEditor& e, std::int64_t v) { return e.SetDoubleClickTime(v); });
  AddNumber(keys, "pointer.wheel-lines", kWheelLinesRange,
            PointerGet(&PointerValues::wheelScrollLines),
            [](ProfileEditor& e, std::int64_t v) { return e.SetWheelLines(v); });
  AddSwitch(keys, "pointer.wheel-page", PointerGet(&PointerValues::scrollOnePage),
            PointerSwitch(&ProfileEditor::SetWheelPage));
}

void AddButtons(std::vector<KeyHandler>& keys) {
  for (int b = 0; b < kButtonCount; ++b) {
    keys.push_back({{"button." + std::to_string(b + 1), KeyType::Text,
                     "a function: the functions command lists them"},
                    [b](const ProfileRecord& r, const MacroList* macros) {
                      return KeyValue(ButtonFunctionForm(ProfileSlot(r, b, 0), macros));
                    },
                    [b](ProfileEditor& e, const KeyValue& v, const MacroList* macros) -> Refusal {
                      const std::string* text = std::get_if<std::string>(&v);
                      if (text == nullptr) {
                        return std::string("a text was expected");
                      }
                      return RefusalOf(e.AssignFunctionText(b, *text, macros));
                    }});
  }
}

const std::vector<KeyHandler>& Handlers() {
  // Built on the first call and never changed afterwards, so pointers to its elements stay valid
  // until the program ends. FindHandler and FindProfileKey rely on this when they hand such
  // pointers out.
  static const std::vector<KeyHandler> handlers = [] {
    std::vector<KeyHandler> keys;
    AddTexts(keys);
    AddReportRate(keys);
    AddDpi(keys);
    AddSensitivity(keys);
    AddLight(keys);
    AddPointer(keys);
    AddButtons(keys);
    return keys;
  }();
  return handlers;
}

// The place of each key in the list, looked up once per assignment.
const std::unordered_map<std::string_view, int>& HandlerIndex() {
  static const std::unordered_map<std::string_view, int> index = [] {
    std::unordered_map<std::string_view, int> map;
    const std::vector<KeyHandler>& handlers = Handlers();
    for (std::size_t i = 0; i < handlers.size(); ++i) {
      map.emplace(handlers[i].key.name, static_cast<int>(i));
    }
    return map;
  }();
  return index;
}

int HandlerPosition(std::string_view name) {
  const auto it = HandlerIndex().find(name);
  return it == HandlerIndex().end() ? -1 : it->second;
}

const KeyHandler* FindHandler(std::string_view name) {
  const int position = HandlerPosition(name);
  return position < 0 ? nullptr : &Handlers()[static_cast<std::size_t>(position)];
}

// The assignments in the order of the key list (unknown keys first, a key
// given twice in the order given), so that the result does not depend on the
// order they came in: sensitivity.separate comes after the axes it decides.
std::vector<std::pair<int, const std::pair<std::string, KeyValue>*>> InKeyOrder(
    const KeyValues& assignments) {
  std::vector<std::pair<int, const std::pair<std::string, KeyValue>*>> ordered;
  ordered.reserve(assignments.size());
  for (const auto& assignment : assignments) {
    ordered.emplace_back(HandlerPosition(assignment.first), &assignment);
  }
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return ordered;
}

// The first button whose Left Click the assignments took away.
std::string ButtonThatLostLeftClick(const ProfileRecord& before, const ProfileRecord& after) {
  const auto isLeftClick = [](const ProfileRecord& r, int b) {
    return RowCaptionIndex(SlotRow(ProfileSlot(r, b, 0))) == kCaptionLeftClick;
  };
  for (int b = 0; b < kButtonCount; ++b) {
    if (isLeftClick(before, b) && !isLeftClick(after, b)) {
      return "button." + std::to_string(b + 1);
    }
  }
  // Reached when no button in the loop lost its Left Click. It still names a listed key, because
  // the caller dereferences the value read for it without a check.
  return "button.1";
}

}  // namespace

const std::vector<ProfileKey>& ProfileKeys() {
  static const std::vector<ProfileKey> keys = [] {
    std::vector<ProfileKey> list;
    for (const KeyHandler& handler : Handlers()) {
      list.push_back(handler.key);
    }
    return list;
  }();
  return keys;
}

const ProfileKey* FindProfileKey(std::string_view name) {
  const KeyHandler* handler = FindHandler(name);
  // This points into the handler list, not into the copy ProfileKeys returns, so entries of the
  // two must be compared by name and not by address.
  return handler != nullptr ? &handler->key : nullptr;
}

std::optional<KeyValue> ReadProfileKey(const ProfileRecord& record, std::string_view name,
                                       const MacroList* macros) {
  const KeyHandler* handler = FindHandler(name);
  if (handler == nullptr) {
    return std::nullopt;
  }
  return handler->read(record, macros);
}

KeyValues ReadProfileKeys(const ProfileRecord& record, const MacroList* macros) {
  KeyValues values;
  for (const KeyHandler& handler : Handlers()) {
    values.emplace_back(handler.key.name, handler.read(record, macros));
  }
  return values;
}

std::string KeyValueText(const KeyValue& value) {
  if (const bool* b = std::get_if<bool>(&value)) {
    return *b ? "on" : "off";
  }
  if (const std::int64_t* i = std::get_if<std::int64_t>(&value)) {
    return std::to_string(*i);
  }
  // With bool and integer ruled out, text is the only alternative left, so this get cannot throw.
  return std::get<std::string>(value);
}

std::optional<std::pair<std::string, KeyValue>> ParseKeyAssignment(std::string_view text) {
  // Only the first = splits, so a value may contain more of them: application=/opt/a=b gives the
  // value /opt/a=b. An empty value is kept as empty text, which is how application= clears the
  // linked program.
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos || equals == 0) {
    return std::nullopt;
  }
  return std::make_pair(std::string(text.substr(0, equals)),
                        KeyValue(std::string(text.substr(equals + 1))));
}

bool AssignmentsNameAMacro(const KeyValues& assignments) {
  // Every text value is tested, whatever its key, so a profile name that looks like a macro also
  // gives true.
  return std::any_of(assignments.begin(), assignments.end(), [](const auto& assignment) {
    const std::string* text = std::get_if<std::string>(&assignment.second);
    return text != nullptr && NamesAMacro(*text);
  });
}

std::string KeyError::Message() const {
  if (unknownKey) {
    return "unknown key '" + PrintableText(key) + "'";
  }
  return PrintableText(key) + "=" + PrintableText(value) + ": " + reason;
}

KeyChange ApplyProfileKeys(ProfileRecord& record, const KeyValues& assignments,
                           const MacroList* macros) {
  ProfileRecord edited = record;
  ProfileEditor editor(edited, LeftClickCheck::WhenFinished);
  bool wrote = false;
  for (const auto& [position, assignment] : InKeyOrder(assignments)) {
    const auto& [name, value] = *assignment;
    if (position < 0) {
      return {KeyError{name, {}, {}, true}, false};
    }
    const KeyHandler& handler = Handlers()[static_cast<std::size_t>(position)];
    // A value that reads as what the key already holds is left alone, unless
    // setting it changes another key (an axis given its own value still makes
    // the axes separate, as the page's spin does).
    const bool same = KeyValueText(handler.read(edited, macros)) == KeyValueText(value);
    const ProfileRecord before = edited;
    const KeyValues readingsBefore = same ? ReadProfileKeys(edited, macros) : KeyValues{};
    if (Refusal refusal = handler.write(editor, value, macros)) {
      return {KeyError{name, KeyValueText(value), *refusal}, false};
    }
    if (same && ReadProfileKeys(edited, macros) == readingsBefore) {
      edited = before;
      continue;
    }
    wrote = true;
  }
  if (!wrote) {
    return {};
  }
  if (!editor.Finish().Ok()) {
    const std::string key = ButtonThatLostLeftClick(record, edited);
    return {KeyError{key, KeyValueText(*ReadProfileKey(edited, key, macros)),
                     "the profile's only Left Click cannot be reassigned"},
            false};
  }
  RebuildDerivedBytes(edited);
  const bool changed = edited != record;
  record = edited;
  return {std::nullopt, changed};
}

}  // namespace vermio
