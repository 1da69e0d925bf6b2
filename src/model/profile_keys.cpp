/*
 * Maps setting names to typed reads and checked writes on a profile record. The Add functions
 * build one list of handlers, each pairing a key with a read and a write closure, and every
 * lookup, listing and change goes through that list. Its order matters twice: it is the order keys
 * are listed in and the order ApplyProfileKeys writes them in. ApplyProfileKeys sorts the
 * assignments, runs the handlers on a copy of the record and stores the copy only when nothing was
 * refused. A new setting therefore needs just one more handler, put in the right place.
 */
#include "model/profile_keys.h"

#include <algorithm>
#include <functional>

#include "base/log.h"
#include "base/text.h"
#include "model/button_function.h"
#include "model/colours.h"
#include "model/device_header.h"
#include "model/function_row.h"
#include "model/profile_rules.h"
#include "model/setting_ranges.h"
#include "model/slot_record.h"

namespace vermio {

namespace {

// Why a value cannot be taken; nothing when it was.
using Refusal = std::optional<std::string>;

// A handler's write returns an empty Refusal once it has stored the value. It may count on nothing
// but the record it is given, because the caller throws that copy away after a refusal. The macro
// list matters to the button keys; the other handlers ignore it.
struct KeyHandler {
  ProfileKey key;
  std::function<KeyValue(const ProfileRecord&)> read;
  std::function<Refusal(ProfileRecord&, const KeyValue&, const MacroList*)> write;
};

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

std::optional<long long> NumberOf(const KeyValue& value) {
  // A bool is not converted, so true is refused for a number key instead of becoming 1.
  if (const std::int64_t* i = std::get_if<std::int64_t>(&value)) {
    return *i;
  }
  if (const std::string* text = std::get_if<std::string>(&value)) {
    return ParseDecimal(*text);
  }
  return std::nullopt;
}

// A number inside range; the refusal names the range otherwise.
Refusal NumberIn(const KeyValue& value, IntRange range, long long& out) {
  const std::optional<long long> n = NumberOf(value);
  if (!n || !range.Contains(*n)) {
    return Format("a whole number from %d to %d was expected", range.min, range.max);
  }
  // out is set only on success; a caller must not use it after a refusal.
  out = *n;
  return std::nullopt;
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
Refusal TakeColour(const KeyValue& value, ColourChoice& choice) {
  const std::string* text = std::get_if<std::string>(&value);
  // The leading # alone decides the branch. Other text goes on to NumberOf, so "12" from a command
  // line and the integer 12 choose the same palette entry. In both branches choice is changed only
  // after the value has passed its check.
  if (text != nullptr && !text->empty() && text->front() == '#') {
    const std::optional<ColourValue> rgb = ColourOfText(*text);
    if (!rgb) {
      return "a colour is written #RRGGBB with six hexadecimal digits";
    }
    choice.custom = 1;
    choice.rgb = *rgb;
    return std::nullopt;
  }
  const std::optional<long long> index = NumberOf(value);
  if (!index || *index < 0 || *index >= static_cast<long long>(kPaletteSize)) {
    return Format("a palette index from 0 to %zu or #RRGGBB was expected", kPaletteSize - 1);
  }
  choice.custom = 0;
  choice.paletteIndex = static_cast<std::uint8_t>(*index);
  return std::nullopt;
}

Refusal TextUpTo(const KeyValue& value, std::size_t maxUnits, std::u16string& out) {
  const std::string* text = std::get_if<std::string>(&value);
  if (text == nullptr) {
    return "a text was expected";
  }
  out = Utf8ToUtf16(*text);
  // The limit counts UTF-16 units, so a character outside the basic plane, such as an emoji, uses
  // up two. out already holds the long text when this refuses, so callers store it only after an
  // empty refusal.
  if (out.size() > maxUnits) {
    return Format("at most %zu characters are allowed", maxUnits);
  }
  return std::nullopt;
}

// --- Keys --------------------------------------------------------------------------

std::string RangeText(IntRange range, int shift = 0) {
  return Format("%d..%d", range.min + shift, range.max + shift);
}

std::string EffectNames() {
  std::string names;
  for (const std::string_view name : kLightEffectNames) {
    names += names.empty() ? "" : "|";
    names += name;
  }
  return names;
}

// The key's name moves into the list, while get and set are copied into the closures, which live
// as long as the list does. Callers must therefore capture loop variables by value, never by
// reference.
template <typename Get, typename Set>
void AddSwitch(std::vector<KeyHandler>& keys, std::string name, Get get, Set set) {
  keys.push_back({{std::move(name), KeyType::Switch, "on|off"},
                  [get](const ProfileRecord& r) { return KeyValue(get(r)); },
                  [set](ProfileRecord& r, const KeyValue& v, const MacroList*) -> Refusal {
                    const std::optional<bool> on = SwitchOf(v);
                    // This tests whether there is a value, not whether it is true; a plain false
                    // is valid and must still reach set.
                    if (!on) {
                      return std::string("on or off was expected");
                    }
                    set(r, *on);
                    return std::nullopt;
                  }});
}

template <typename Get, typename Set>
void AddNumber(std::vector<KeyHandler>& keys, std::string name, IntRange range, Get get, Set set) {
  keys.push_back({{std::move(name), KeyType::Number, RangeText(range)},
                  [get](const ProfileRecord& r) { return KeyValue(std::int64_t{get(r)}); },
                  [set, range](ProfileRecord& r, const KeyValue& v, const MacroList*) -> Refusal {
                    long long n = 0;
                    // A Refusal converts to true when it holds a reason, so the body runs on
                    // failure. After it n lies within an IntRange, whose bounds are int, and the
                    // cast below loses nothing.
                    if (Refusal refusal = NumberIn(v, range, n)) {
                      return refusal;
                    }
                    set(r, static_cast<int>(n));
                    return std::nullopt;
                  }});
}

template <typename Get, typename Set>
void AddColour(std::vector<KeyHandler>& keys, std::string name, Get get, Set set) {
  keys.push_back({{std::move(name), KeyType::Colour, "0..32 (palette) or #RRGGBB"},
                  [get](const ProfileRecord& r) { return ColourChoiceValue(get(r)); },
                  [get, set](ProfileRecord& r, const KeyValue& v, const MacroList*) -> Refusal {
                    // The write starts from the stored choice because TakeColour changes just one
                    // half of it. With palette index 4 stored, #FF8000 sets custom and rgb and
                    // leaves the 4 in place; starting from an empty ColourChoice would lose it.
                    ColourChoice choice = get(r);
                    if (Refusal refusal = TakeColour(v, choice)) {
                      return refusal;
                    }
                    set(r, choice);
                    return std::nullopt;
                  }});
}

void AddTexts(std::vector<KeyHandler>& keys) {
  keys.push_back(
      {{"name", KeyType::Text, Format("text, up to %zu characters", kProfileNameMaxUnits)},
       [](const ProfileRecord& r) { return KeyValue(Utf16ToUtf8(ProfileName(r))); },
       [](ProfileRecord& r, const KeyValue& v, const MacroList*) -> Refusal {
         std::u16string name;
         // The length is checked before the accessor is called, so an overlong text is refused
         // whole and never cut.
         if (Refusal refusal = TextUpTo(v, kProfileNameMaxUnits, name)) {
           return refusal;
         }
         SetProfileName(r, name);
         return std::nullopt;
       }});
  keys.push_back(
      {{"application", KeyType::Text,
        Format("path of a program, up to %zu characters; empty for none", kProfileExePathMaxUnits)},
       [](const ProfileRecord& r) { return KeyValue(Utf16ToUtf8(ProfileExePath(r))); },
       [](ProfileRecord& r, const KeyValue& v, const MacroList*) -> Refusal {
         std::u16string path;
         if (Refusal refusal = TextUpTo(v, kProfileExePathMaxUnits, path)) {
           return refusal;
         }
         SetProfileExePath(r, path);
         return std::nullopt;
       }});
}

// Joins the rates with the separator: a bar for the help text, a comma and a space for the
// refusal. Both come from kReportRates, so a rate added there appears in each.
std::string ReportRatesText(std::string_view separator) {
  std::string text;
  for (const ReportRate& rate : kReportRates) {
    text += text.empty() ? "" : std::string(separator);
    text += std::to_string(rate.hertz);
  }
  return text;
}

void AddReportRate(std::vector<KeyHandler>& keys) {
  keys.push_back({{"report-rate", KeyType::Number, ReportRatesText("|")},
                  [](const ProfileRecord& r) {
                    // The record holds an interval, not hertz. An interval that matches no rate
                    // still has to read as something, hence the fixed substitute.
                    return KeyValue(
                        std::int64_t{ReportRateOfInterval(ReportInterval(ProfileHeader(r)))
                                         .value_or(kShownRateOfUnknownInterval)});
                  },
                  [](ProfileRecord& r, const KeyValue& v, const MacroList*) -> Refusal {
                    const std::optional<long long> hertz = NumberOf(v);
                    // A value that is no number and a number that is no offered rate both end as
                    // an empty interval, so one refusal covers them.
                    const std::optional<std::uint8_t> interval =
                        hertz ? IntervalOfReportRate(static_cast<int>(*hertz)) : std::nullopt;
                    if (!interval) {
                      return "one of " + ReportRatesText(", ") + " was expected";
                    }
                    SetReportInterval(ProfileHeader(r), *interval);
                    return std::nullopt;
                  }});
}

// k counts from 0 and the key from 1, so k = 0 makes dpi.1. Stages below kDpiStagesWithSlider get
// a step, a switch and a colour; the later ones get the switch alone.
void AddDpiStage(std::vector<KeyHandler>& keys, int k) {
  const std::string stage = "dpi." + std::to_string(k + 1);
  if (k < kDpiStagesWithSlider) {
    // Steps count from 1 like the stages; the slider and the table from 0.
    const IntRange steps{kDpiSliderRange.min + 1, kDpiSliderRange.max + 1};
    // The two closures undo each other's shift. For dpi.2=3, k is 1 and step 3 becomes position 2,
    // whose code is stored; reading finds position 2 for that code and returns 3.
    AddNumber(
        keys, stage, steps,
        [k](const ProfileRecord& r) {
          return PositionOfDpiCode(ReadDpiStage(ProfileHeader(r), k).code) + 1;
        },
        [k](ProfileRecord& r, int step) {
          SetDpiStageCode(ProfileHeader(r), k, DpiCodeOfPosition(step - 1));
        });
  }
  AddSwitch(
      keys, stage + ".enabled",
      [k](const ProfileRecord& r) { return ReadDpiStage(ProfileHeader(r), k).enabled; },
      [k](ProfileRecord& r, bool on) { SetDpiStageEnabled(ProfileHeader(r), k, on); });
  if (k < kDpiStagesWithSlider) {
    AddColour(
        keys, stage + ".colour", [k](const ProfileRecord& r) { return ProfileDpiColour(r, k); },
        [k](ProfileRecord& r, const ColourChoice& c) { SetProfileDpiColour(r, k, c); });
  }
}

void AddDpi(std::vector<KeyHandler>& keys) {
  // Here too the key counts from 1 and the record from 0: dpi.current=1 stores stage 0. The range
  // covers the offered stages whether or not they are enabled.
  AddNumber(
      keys, "dpi.current", IntRange{1, kDpiStagesOffered},
      [](const ProfileRecord& r) { return CurrentDpiStage(ProfileHeader(r)) + 1; },
      [](ProfileRecord& r, int stage) { SetCurrentDpiStage(ProfileHeader(r), stage - 1); });
  for (int k = 0; k < kDpiStagesOffered; ++k) {
    AddDpiStage(keys, k);
  }
}

// The axes as the page's spins set them (see SetAxisSensitivity).
void AddSensitivity(std::vector<KeyHandler>& keys) {
  // Reading needs the field and writing needs the enum value, so each row carries both. The write
  // goes through SetAxisSensitivity and not the field because setting an axis also decides whether
  // the axes are separate.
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
        [axis](ProfileRecord& r, int v) {
          SetAxisSensitivity(r, axis.axis, static_cast<std::uint8_t>(v));
        });
  }
  // This must be added after the three axes, as assignments are applied in list order. With
  // sensitivity.separate=on and sensitivity.xy=5 given together, xy is written first and turns
  // separate off, then this key turns it on again. Added earlier, the explicit choice would be
  // lost.
  AddSwitch(
      keys, "sensitivity.separate", [](const ProfileRecord& r) { return ProfileAxes(r).separate; },
      [](ProfileRecord& r, bool on) { SetSeparateAxes(r, on); });
}

void AddLightEffect(std::vector<KeyHandler>& keys) {
  keys.push_back({{"light.effect", KeyType::Text, EffectNames()},
                  [](const ProfileRecord& r) {
                    // The page shows the first effect for a stored value past the last.
                    const std::uint8_t effect = LightEffect(ProfileHeader(r));
                    return KeyValue(
                        std::string(kLightEffectNames[effect < kLightEffectCount ? effect : 0]));
                  },
                  [](ProfileRecord& r, const KeyValue& v, const MacroList*) -> Refusal {
                    const std::string* text = std::get_if<std::string>(&v);
                    // The position in kLightEffectNames is the byte stored in the record, so
                    // reordering the names would change what existing profiles mean. A value that
                    // is not text skips the loop and gets the same refusal as an unknown name.
                    for (std::size_t e = 0; text != nullptr && e < kLightEffectNames.size(); ++e) {
                      if (EqualIgnoringCase(*text, kLightEffectNames[e])) {
                        SetLightEffect(ProfileHeader(r), static_cast<std::uint8_t>(e));
                        return std::nullopt;
                      }
                    }
                    return "one of " + EffectNames() + " was expected";
                  }});
}

void AddLight(std::vector<KeyHandler>& keys) {
  AddSwitch(
      keys, "light", [](const ProfileRecord& r) { return LightOn(ProfileHeader(r)); },
      [](ProfileRecord& r, bool on) { SetLightOn(ProfileHeader(r), on); });
  AddLightEffect(keys);
  AddNumber(
      keys, "light.speed", kLightSpeedRange,
      [](const ProfileRecord& r) { return int{LightSpeed(ProfileHeader(r))}; },
      [](ProfileRecord& r, int v) {
        SetLightSpeed(ProfileHeader(r), static_cast<std::uint8_t>(v));
      });
  AddColour(
      keys, "light.colour", [](const ProfileRecord& r) { return ProfileLightColour(r); },
      [](ProfileRecord& r, const ColourChoice& c) {
        // The colour is kept twice: as a choice in the profile, which this key reads back, and as
        // resolved bytes in the device header. Both are written here so that they agree.
        SetProfileLightColour(r, c);
        SetLightColourBytes(ProfileHeader(r), ColourToDeviceBytes(ResolveColour(c)));
      });
}

// Reads or changes one of the desktop pointer settings.
template <typename T>
auto PointerGet(T PointerValues::*field) {
  return [field](const ProfileRecord& r) { return ProfilePointerValues(r).*field; };
}
// The accessors handle the settings as one struct, so a single field is changed by reading all of
// them, replacing one and storing them again; storing a fresh PointerValues would reset the others
// to its defaults. v is auto because AddNumber passes an int and AddSwitch a bool.
template <typename T>
auto PointerSet(T PointerValues::*field) {
  return [field](ProfileRecord& r, auto v) {
    PointerValues values = ProfilePointerValues(r);
    values.*field = static_cast<T>(v);
    SetProfilePointerValues(r, values);
  };
}

void AddPointer(std::vector<KeyHandler>& keys) {
  AddNumber(keys, "pointer.speed", kPointerSpeedRange, PointerGet(&PointerValues::pointerSpeed),
            PointerSet(&PointerValues::pointerSpeed));
  AddSwitch(keys, "pointer.acceleration", PointerGet(&PointerValues::enhancePointerPrecision),
            PointerSet(&PointerValues::enhancePointerPrecision));
  AddNumber(keys, "pointer.double-click-ms", kDoubleClickTimeRange,
            PointerGet(&PointerValues::doubleClickTime),
            PointerSet(&PointerValues::doubleClickTime));
  AddNumber(keys, "pointer.wheel-lines", kWheelLinesRange,
            PointerGet(&PointerValues::wheelScrollLines),
            PointerSet(&PointerValues::wheelScrollLines));
  AddSwitch(keys, "pointer.wheel-page", PointerGet(&PointerValues::scrollOnePage),
            PointerSet(&PointerValues::scrollOnePage));
}

void AddButtons(std::vector<KeyHandler>& keys) {
  for (int b = 0; b < kButtonCount; ++b) {
    // Only slot 0 of each button is reachable through these keys. AssignButtonFunction's refusal
    // is passed on unchanged, so its wording is what the user sees.
    keys.push_back(
        {{"button." + std::to_string(b + 1), KeyType::Text,
          "a function: the functions command lists them"},
         [b](const ProfileRecord& r) { return KeyValue(ButtonFunctionText(ProfileSlot(r, b, 0))); },
         [b](ProfileRecord& r, const KeyValue& v, const MacroList* macros) -> Refusal {
           const std::string* text = std::get_if<std::string>(&v);
           if (text == nullptr) {
             return std::string("a text was expected");
           }
           return AssignButtonFunction(ProfileSlot(r, b, 0), *text, macros);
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

const KeyHandler* FindHandler(std::string_view name) {
  const std::vector<KeyHandler>& handlers = Handlers();
  // Names must match exactly, case included, unlike the on and off values.
  const auto it = std::find_if(handlers.begin(), handlers.end(),
                               [&](const KeyHandler& h) { return h.key.name == name; });
  return it == handlers.end() ? nullptr : &*it;
}

// The assignments in the order of the key list (unknown keys first, a key
// given twice in the order given), so that the result does not depend on the
// order they came in: sensitivity.separate comes after the axes it decides.
KeyValues InKeyOrder(const KeyValues& assignments) {
  const std::vector<KeyHandler>& handlers = Handlers();
  const auto order = [&](const std::string& name) {
    const auto it = std::find_if(handlers.begin(), handlers.end(),
                                 [&](const KeyHandler& h) { return h.key.name == name; });
    // Unknown keys get -1, ahead of position 0, so a misspelt key is reported before any bad value
    // of a known one.
    return it == handlers.end() ? -1 : static_cast<int>(it - handlers.begin());
  };
  KeyValues ordered = assignments;
  // The sort has to be stable: for light.speed=1 and then light.speed=3 the order given is kept,
  // and the last value, 3, wins.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [&](const auto& a, const auto& b) { return order(a.first) < order(b.first); });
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

std::optional<KeyValue> ReadProfileKey(const ProfileRecord& record, std::string_view name) {
  const KeyHandler* handler = FindHandler(name);
  if (handler == nullptr) {
    return std::nullopt;
  }
  return handler->read(record);
}

KeyValues ReadProfileKeys(const ProfileRecord& record) {
  KeyValues values;
  for (const KeyHandler& handler : Handlers()) {
    values.emplace_back(handler.key.name, handler.read(record));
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
    return "unknown key '" + key + "'";
  }
  return key + "=" + value + ": " + reason;
}

KeyChange ApplyProfileKeys(ProfileRecord& record, const KeyValues& assignments,
                           const MacroList* macros) {
  // All edits go to this copy, so each early return below leaves the caller's record as it was.
  ProfileRecord edited = record;
  bool wrote = false;
  for (const auto& [name, value] : InKeyOrder(assignments)) {
    const KeyHandler* handler = FindHandler(name);
    if (handler == nullptr) {
      return {KeyError{name, {}, {}, true}, false};
    }
    // The comparison is with edited, not record, so that repeated keys work: with light.speed
    // stored as 3, the values 1 and then 3 must write both, or the 1 would stay. As text, the
    // integer 5 equals "5" and true equals "on".
    if (KeyValueText(handler->read(edited)) == KeyValueText(value)) {
      continue;
    }
    if (Refusal refusal = handler->write(edited, value, macros)) {
      return {KeyError{name, KeyValueText(value), *refusal}, false};
    }
    wrote = true;
  }
  // Returning before the rebuild keeps a request that asks for nothing new from touching the
  // derived bytes.
  if (!wrote) {
    return {};
  }
  // Checked once after all assignments, so Left Click can move from button 1 to button 2 in a
  // single call, although no button may have it in between. A profile that had none to begin with
  // is not refused.
  if (HasLeftClick(record) && !HasLeftClick(edited)) {
    const std::string key = ButtonThatLostLeftClick(record, edited);
    return {KeyError{key, KeyValueText(*ReadProfileKey(edited, key)),
                     "the profile's only Left Click cannot be reassigned"},
            false};
  }
  RebuildDerivedBytes(edited);
  // wrote is not enough here: #ff8000 over a stored #FF8000 is written but may leave the bytes
  // equal. The comparison must come before record is overwritten, or it would find no difference.
  const bool changed = edited != record;
  record = edited;
  return {std::nullopt, changed};
}

}  // namespace vermio
