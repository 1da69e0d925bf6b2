/*
 * Tests the named keys through which a profile's settings are read and changed as text or typed
 * values. ReadProfileKey turns record bytes into a bool, an integer or a string, and KeyValueText
 * gives the text form; ApplyProfileKeys goes the other way with a list of pairs. One refused pair
 * discards the whole list, and the result then names the key at fault. The tests apply lists to
 * default profiles and compare the texts read back, or the whole record with a copy taken before.
 * The last argument, the macro list, is null except where a macro is bound.
 */
#include "model/profile_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "model/catalogue.h"
#include "model/macro_list.h"
#include "test_support/temp_dir.h"

namespace vermio {
namespace {

ProfileRecord DefaultProfile() {
  ProfileRecord record{};
  BuildDefaultProfile(record, 0);
  return record;
}

// An unknown key gives a marker text, so a misspelt key fails its comparison instead of reading an
// empty optional.
std::string Text(const ProfileRecord& record, const std::string& key) {
  const std::optional<KeyValue> value = ReadProfileKey(record, key);
  return value ? KeyValueText(*value) : "(unknown)";
}

// Makes each value a text; typed booleans and integers have to be built as KeyValue directly. The
// explicit std::string matters, because a bare character pointer can also convert to bool. Order
// and repeated keys are kept, and a text ends at its first NUL.
KeyValues Texts(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  KeyValues values;
  for (const auto& [k, v] : pairs) {
    values.emplace_back(k, KeyValue(std::string(v)));
  }
  return values;
}

// The comparison covers the order as well, so adding, removing or moving a key fails here until
// the list is updated. Stages 4 to 6 have only the enabled key: dpi.4 and dpi.4.colour are unknown
// keys, as a later test checks.
TEST(ProfileKeysTest, TheKeysAreTheDocumentedOnes) {
  std::vector<std::string> names;
  for (const ProfileKey& key : ProfileKeys()) {
    names.push_back(key.name);
  }
  const std::vector<std::string> expected = {"name",
                                             "application",
                                             "report-rate",
                                             "dpi.current",
                                             "dpi.1",
                                             "dpi.1.enabled",
                                             "dpi.1.colour",
                                             "dpi.2",
                                             "dpi.2.enabled",
                                             "dpi.2.colour",
                                             "dpi.3",
                                             "dpi.3.enabled",
                                             "dpi.3.colour",
                                             "dpi.4.enabled",
                                             "dpi.5.enabled",
                                             "dpi.6.enabled",
                                             "sensitivity.x",
                                             "sensitivity.y",
                                             "sensitivity.xy",
                                             "sensitivity.separate",
                                             "light",
                                             "light.effect",
                                             "light.speed",
                                             "light.colour",
                                             "pointer.speed",
                                             "pointer.acceleration",
                                             "pointer.double-click-ms",
                                             "pointer.wheel-lines",
                                             "pointer.wheel-page",
                                             "button.1",
                                             "button.2",
                                             "button.3",
                                             "button.4",
                                             "button.5",
                                             "button.6",
                                             "button.7",
                                             "button.8"};
  EXPECT_EQ(names, expected);
}

TEST(ProfileKeysTest, ADefaultProfileReadsAsItsTables) {
  const ProfileRecord record = DefaultProfile();
  const KeyValues values = ReadProfileKeys(record);
  ASSERT_EQ(values.size(), ProfileKeys().size());
  EXPECT_EQ(Text(record, "name"), "Default1");
  // The header stores the rate as an interval in milliseconds, here 2, so the key reads 1000 / 2 =
  // 500.
  EXPECT_EQ(Text(record, "report-rate"), "500");
  EXPECT_EQ(Text(record, "dpi.current"), "3");
  EXPECT_EQ(Text(record, "dpi.1"), "2") << "code 0x61 is step 1 of the table, counted from 1";
  EXPECT_EQ(Text(record, "dpi.2.colour"), "#0000FF") << "a custom colour";
  EXPECT_EQ(Text(record, "light.colour"), "4") << "palette entry 4";
  EXPECT_EQ(Text(record, "light.effect"), "heartbeat");
  EXPECT_EQ(Text(record, "pointer.double-click-ms"), "550");
  EXPECT_EQ(Text(record, "button.8"), "DPI Switch");
  // Typed as the JSON and D-Bus forms carry them.
  EXPECT_TRUE(std::holds_alternative<bool>(*ReadProfileKey(record, "light")));
  // A colour key has two types: an integer when the palette is in use and a string when the colour
  // is a custom one.
  EXPECT_TRUE(std::holds_alternative<std::int64_t>(*ReadProfileKey(record, "light.colour")));
  EXPECT_TRUE(std::holds_alternative<std::string>(*ReadProfileKey(record, "dpi.1.colour")));
}

// Every key set from its text form, then read back.
TEST(ProfileKeysTest, EveryKeyReadsBackWhatWasSet) {
  // Each value differs from the default, since changed must be true, and is written in the
  // spelling the reader gives back, because the text is compared exactly: #A0B0C0 in capitals,
  // Volume+ with its capital V. Several values sit at an end of their range, such as 1 and 9 for a
  // step, 0 and 32 for a palette entry, and 2,0 for the two numbers of a fire-click.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"name", "Racing"},
      {"application", "/usr/games/supertuxkart"},
      {"report-rate", "1000"},
      {"dpi.current", "6"},
      {"dpi.1", "1"},
      {"dpi.1.enabled", "off"},
      {"dpi.1.colour", "#A0B0C0"},
      {"dpi.2", "9"},
      {"dpi.2.enabled", "off"},
      {"dpi.2.colour", "32"},
      {"dpi.3", "5"},
      {"dpi.3.enabled", "off"},
      {"dpi.3.colour", "0"},
      {"dpi.4.enabled", "on"},
      {"dpi.5.enabled", "on"},
      {"dpi.6.enabled", "on"},
      {"sensitivity.x", "3"},
      {"sensitivity.y", "7"},
      {"sensitivity.xy", "1"},
      {"sensitivity.separate", "on"},
      {"light", "off"},
      {"light.effect", "ripple"},
      {"light.speed", "0"},
      {"light.colour", "#FFFFFF"},
      {"pointer.speed", "20"},
      {"pointer.acceleration", "on"},
      {"pointer.double-click-ms", "900"},
      {"pointer.wheel-lines", "10"},
      {"pointer.wheel-page", "on"},
      {"button.1", "Copy"},
      {"button.2", "combo:Ctrl+Alt+Delete"},
      {"button.3", "fire-click:middle,2,0"},
      {"button.4", "fire-key:F5,255,255"},
      {"button.5", "Volume+"},
      {"button.6", "Shift"},
      {"button.7", "www Search"},
      {"button.8", "Left Click"},
  };
  std::set<std::string> covered;
  for (const auto& [key, text] : cases) {
    // The record is new for each case, so earlier cases cannot use up the Left Clicks on which the
    // rule for button changes depends.
    ProfileRecord record = DefaultProfile();
    const KeyChange change = ApplyProfileKeys(record, {{key, KeyValue(text)}}, nullptr);
    ASSERT_FALSE(change.error) << key << ": " << change.error->Message();
    EXPECT_TRUE(change.changed) << key;
    EXPECT_EQ(Text(record, key), text) << key;
    covered.insert(key);
  }
  // Ties the table to the keys: a key added to ProfileKeys without a case above fails here.
  for (const ProfileKey& key : ProfileKeys()) {
    EXPECT_TRUE(covered.contains(key.name)) << key.name << " is not tried";
  }
}

TEST(ProfileKeysTest, TypedValuesAndOtherSpellingsAreTaken) {
  ProfileRecord record = DefaultProfile();
  // One call mixes typed values with texts. Some words differ in case from the stored ones and
  // still match, and what is read back has the standard spelling: #abcdef gives #ABCDEF, TRUE
  // gives on and volume- gives Volume-. The integer 17 picks a palette entry, where a text
  // starting with # gives a custom colour.
  const KeyChange change =
      ApplyProfileKeys(record,
                       {{"light", KeyValue(false)},
                        {"light.speed", KeyValue(std::int64_t{2})},
                        {"light.colour", KeyValue(std::int64_t{17})},
                        {"dpi.1.colour", KeyValue(std::string("#abcdef"))},
                        {"light.effect", KeyValue(std::string("Breath"))},
                        {"pointer.acceleration", KeyValue(std::string("TRUE"))},
                        {"button.2", KeyValue(std::string("volume-"))}},
                       nullptr);
  ASSERT_FALSE(change.error) << change.error->Message();
  EXPECT_EQ(Text(record, "light"), "off");
  EXPECT_EQ(Text(record, "light.speed"), "2");
  EXPECT_EQ(Text(record, "light.colour"), "17");
  EXPECT_EQ(Text(record, "dpi.1.colour"), "#ABCDEF");
  EXPECT_EQ(Text(record, "light.effect"), "breath");
  EXPECT_EQ(Text(record, "pointer.acceleration"), "on");
  EXPECT_EQ(Text(record, "button.2"), "Volume-");
}

TEST(ProfileKeysTest, BadKeysAndValuesAreRefusedAndChangeNothing) {
  struct Case {
    std::string key;
    KeyValue value;
    std::string reason;  // part of the message
  };
  const std::string longName(21, 'n');
  const std::string longPath(521, 'p');
  // Many rows sit just outside a range: 0 and 7 for the stages 1 to 6, or 199 for a double click
  // that starts at 200. Others show how strict the forms are. A blank or a plus sign before a
  // digit is refused, true is no number, the integer 1 is no boolean, and 5 is no text. Combo Key
  // is refused as a function name, and the combo: prefix needs a key or a modifier after it.
  const Case cases[] = {
      {"colour", std::string("red"), "unknown key 'colour'"},
      {"dpi.4", std::string("2"), "unknown key"},
      {"dpi.7.enabled", std::string("on"), "unknown key"},
      {"dpi.4.colour", std::string("1"), "unknown key"},
      {"button.9", std::string("Copy"), "unknown key"},
      {"report-rate", std::string("300"), "one of 125, 250, 500, 1000"},
      {"report-rate", std::string("fast"), "one of 125, 250, 500, 1000"},
      {"report-rate", true, "one of 125, 250, 500, 1000"},
      {"dpi.current", std::string("0"), "from 1 to 6"},
      {"dpi.current", std::string("7"), "from 1 to 6"},
      {"dpi.2", std::string("10"), "from 1 to 9"},
      {"dpi.2", std::string(" 3"), "from 1 to 9"},
      {"dpi.2", std::string("+3"), "from 1 to 9"},
      {"dpi.1.enabled", std::string("yes"), "on or off"},
      {"dpi.1.enabled", std::int64_t{1}, "on or off"},
      {"dpi.1.colour", std::string("33"), "palette index from 0 to 32"},
      {"dpi.1.colour", std::int64_t{-1}, "palette index from 0 to 32"},
      {"dpi.1.colour", std::string("#12345"), "#RRGGBB"},
      {"dpi.1.colour", std::string("#GG0000"), "#RRGGBB"},
      {"sensitivity.x", std::string("0"), "from 1 to 10"},
      {"sensitivity.xy", std::string("11"), "from 1 to 10"},
      {"light.effect", std::string("rainbow"), "one of off|steady|heartbeat"},
      {"light.speed", std::string("5"), "from 0 to 4"},
      {"light.colour", std::string("#1234567"), "#RRGGBB"},
      {"pointer.speed", std::string("21"), "from 1 to 20"},
      {"pointer.double-click-ms", std::string("199"), "from 200 to 900"},
      {"pointer.wheel-lines", std::string("11"), "from 1 to 10"},
      {"name", longName, "at most 20 characters"},
      {"name", std::int64_t{5}, "a text was expected"},
      {"application", longPath, "at most 520 characters"},
      {"button.2", std::string("Nothing"), "no function is named 'Nothing'"},
      {"button.2", std::string("Combo Key"), "no function is named"},
      {"button.2", std::string("macro:Jump"), "no macro is named 'Jump'"},
      {"button.2", std::string("combo:ctrl+hyper"), "no key is named 'hyper'"},
      {"button.2", std::string("combo:"), "needs a key or a modifier"},
      {"button.2", std::string("fire-click:up,50,10"), "left, right or middle"},
      {"button.2", std::string("fire-click:left,1,10"), "from 2 to 255"},
      {"button.2", std::string("fire-click:left,50,256"), "from 0 to 255"},
      {"button.2", std::string("fire-click:left,50"), "three parts"},
      {"button.2", std::string("fire-key:nokey,50,1"), "no key is named 'nokey'"},
      {"button.2", false, "a text was expected"},
  };
  for (const Case& c : cases) {
    ProfileRecord record = DefaultProfile();
    const ProfileRecord before = record;
    // A valid change first: it must not survive the refusal.
    const KeyChange change = ApplyProfileKeys(
        record, {{"light.speed", KeyValue(std::int64_t{1})}, {c.key, c.value}}, nullptr);
    ASSERT_TRUE(change.error) << c.key << "=" << KeyValueText(c.value);
    // The error names the pair at fault, though light.speed came before it and was valid.
    EXPECT_EQ(change.error->key, c.key);
    EXPECT_NE(change.error->Message().find(c.reason), std::string::npos) << change.error->Message();
    EXPECT_FALSE(change.changed);
    EXPECT_EQ(record, before) << c.key;
  }
}

TEST(ProfileKeysTest, TheSameValueAgainChangesNoByte) {
  ProfileRecord record = DefaultProfile();
  const ProfileRecord before = record;
  const KeyChange change = ApplyProfileKeys(
      record, Texts({{"report-rate", "500"}, {"light", "on"}, {"button.1", "Left Click"}}),
      nullptr);
  EXPECT_FALSE(change.error);
  EXPECT_FALSE(change.changed);
  EXPECT_EQ(record, before) << "not even the derived bytes are rebuilt";
}

TEST(ProfileKeysTest, AxesFollowTheSpinsUnlessSeparateIsGiven) {
  ProfileRecord record = DefaultProfile();
  ASSERT_FALSE(ApplyProfileKeys(record, Texts({{"sensitivity.x", "4"}}), nullptr).error);
  EXPECT_EQ(Text(record, "sensitivity.separate"), "on");
  ASSERT_FALSE(ApplyProfileKeys(record, Texts({{"sensitivity.xy", "6"}}), nullptr).error);
  EXPECT_EQ(Text(record, "sensitivity.separate"), "off");
  // Given together, separate decides whatever the order.
  for (const KeyValues& values :
       {Texts({{"sensitivity.separate", "off"}, {"sensitivity.y", "2"}}),
        Texts({{"sensitivity.y", "2"}, {"sensitivity.separate", "off"}})}) {
    // Setting sensitivity.y alone would turn separate on; the explicit off wins in either order,
    // but the axis still takes its new value 2.
    ProfileRecord r = DefaultProfile();
    ASSERT_FALSE(ApplyProfileKeys(r, values, nullptr).error);
    EXPECT_EQ(Text(r, "sensitivity.separate"), "off");
    EXPECT_EQ(Text(r, "sensitivity.y"), "2");
  }
}

// An axis given the value it already holds still switches the axes as the
// page's spin does; only sensitivity.separate given its own value does nothing.
TEST(ProfileKeysTest, AnAxisGivenItsOwnValueStillSwitchesSeparateAxes) {
  struct Case {
    const char* key;
    const char* value;
    bool separateBefore;
    const char* separateAfter;
    bool changed;
  };
  // The rows differ in whether the flag moves. With separate off, x=10 leaves the number at 10 but
  // turns the flag on, so changed is true; with separate already on, the same pair alters nothing
  // and changed is false.
  const Case cases[] = {
      {"sensitivity.x", "10", false, "on", true},
      {"sensitivity.y", "10", false, "on", true},
      {"sensitivity.xy", "10", true, "off", true},
      {"sensitivity.x", "10", true, "on", false},
      {"sensitivity.xy", "10", false, "off", false},
      {"sensitivity.separate", "off", false, "off", false},
  };
  for (const Case& c : cases) {
    ProfileRecord record = DefaultProfile();
    AxisSensitivity axes = ProfileAxes(record);  // 10, 10, 10
    axes.separate = c.separateBefore;
    SetProfileAxes(record, axes);
    const KeyChange change = ApplyProfileKeys(record, Texts({{c.key, c.value}}), nullptr);
    ASSERT_FALSE(change.error) << c.key;
    EXPECT_EQ(Text(record, "sensitivity.separate"), c.separateAfter) << c.key << "=" << c.value;
    EXPECT_EQ(change.changed, c.changed) << c.key << "=" << c.value;
  }
}

// A number outside a key's range is refused whatever its width: no value is
// cut to 32 bits on the way (2^32 + 250 is not 250).
TEST(ProfileKeysTest, NumbersOutsideTheRangeAreRefusedWhateverTheirWidth) {
  struct Case {
    const char* key;
    KeyValue value;
    const char* reason;
  };
  // Cut to 32 bits, each number but the two INT64 limits would land inside its range: 4294967546
  // is 2^32 + 250, -4294967046 is -2^32 + 250 and 4294967796 is 2^32 + 500. The text
  // 18446744073709551866 is 2^64 + 250, too large for std::int64_t, so the reading of digits must
  // refuse an overflow rather than wrap to 250.
  const Case cases[] = {
      {"report-rate", std::int64_t{4294967546}, "one of 125, 250, 500, 1000"},
      {"report-rate", std::int64_t{-4294967046}, "one of 125, 250, 500, 1000"},
      {"report-rate", std::string("4294967546"), "one of 125, 250, 500, 1000"},
      {"report-rate", std::string("18446744073709551866"), "one of 125, 250, 500, 1000"},
      {"report-rate", std::int64_t{INT64_MIN}, "one of 125, 250, 500, 1000"},
      {"dpi.current", std::int64_t{4294967297}, "from 1 to 6"},
      {"dpi.1", std::int64_t{4294967298}, "from 1 to 9"},
      {"sensitivity.x", std::int64_t{4294967301}, "from 1 to 10"},
      {"light.speed", std::int64_t{4294967298}, "from 0 to 4"},
      {"light.colour", std::int64_t{4294967300}, "palette index from 0 to 32"},
      {"pointer.double-click-ms", std::int64_t{4294967796}, "from 200 to 900"},
      {"pointer.speed", std::int64_t{INT64_MAX}, "from 1 to 20"},
  };
  for (const Case& c : cases) {
    ProfileRecord record = DefaultProfile();
    const ProfileRecord before = record;
    const KeyChange change = ApplyProfileKeys(record, {{c.key, c.value}}, nullptr);
    ASSERT_TRUE(change.error) << c.key << "=" << KeyValueText(c.value) << " was taken";
    EXPECT_NE(change.error->Message().find(c.reason), std::string::npos) << change.error->Message();
    EXPECT_EQ(record, before) << c.key;
  }
}

// Names and paths hold no control characters and only valid UTF-8; their
// limit counts characters as the user sees them, and says what it means for
// characters the record stores in two of its UTF-16 units.
TEST(ProfileKeysTest, TextsRefuseControlCharactersAndBadUtf8AndSayWhatTheLimitMeans) {
  struct Case {
    const char* key;
    std::string value;
    std::string message;  // the whole message
  };
  const std::string smiley = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units
  std::string elevenSmileys;
  // Eleven characters are within the 20 a name may have, but at two units each they need 22, so
  // the units decide.
  for (int i = 0; i < 11; ++i) elevenSmileys += smiley;
  const Case cases[] = {
      {"name", "a\nb", "name=a\\u000Ab: a name cannot hold control characters (U+000A)"},
      {"name", "tab\there", "name=tab\\u0009here: a name cannot hold control characters (U+0009)"},
      {"name", std::string("nul\0cut", 7),
       "name=nul\\u0000cut: a name cannot hold control characters (U+0000)"},
      {"name", "esc\x1B[2J", "name=esc\\u001B[2J: a name cannot hold control characters (U+001B)"},
      {"name", "del\x7F", "name=del\\u007F: a name cannot hold control characters (U+007F)"},
      {"name", "c1\xC2\x85", "name=c1\\u0085: a name cannot hold control characters (U+0085)"},
      {"application", "/a\nname=evil",
       "application=/a\\u000Aname=evil: an application path cannot hold control characters "
       "(U+000A)"},
      {"name", "bad\xFF", "name=bad\\xFF: the text is not valid UTF-8"},
      {"name", "over\xC0\x80long", "name=over\\xC0\\x80long: the text is not valid UTF-8"},
      {"application", "/cut\xE2\x82", "application=/cut\\xE2\\x82: the text is not valid UTF-8"},
      {"name", std::string(21, 'n'),
       "name=" + std::string(21, 'n') + ": a name holds at most 20 characters; this one has 21"},
      {"name", elevenSmileys,
       "name=" + elevenSmileys +
           ": a name holds at most 20 characters, and some take the room of two (characters "
           "beyond U+FFFF, such as most emoji, and accents written as marks of their own); this "
           "one has 11 characters, taking the room of 22"},
  };
  for (const Case& c : cases) {
    ProfileRecord record = DefaultProfile();
    const ProfileRecord before = record;
    const KeyChange change = ApplyProfileKeys(record, {{c.key, KeyValue(c.value)}}, nullptr);
    ASSERT_TRUE(change.error) << c.key << " took " << c.message;
    EXPECT_EQ(change.error->Message(), c.message);
    EXPECT_EQ(record, before) << c.message;
  }
  // Twenty characters of which ten take two units each do not fit; ten do.
  ProfileRecord record = DefaultProfile();
  std::string tenSmileys;
  for (int i = 0; i < 10; ++i) tenSmileys += smiley;
  ASSERT_FALSE(ApplyProfileKeys(record, Texts({{"name", tenSmileys.c_str()}}), nullptr).error);
  EXPECT_EQ(Text(record, "name"), tenSmileys);
  // A combining accent belongs to the letter before it: "e" + U+0301 is one
  // character as the user sees it, though two units.
  std::string accents;
  // The bytes CC 81 are U+0301, so each round adds two units and three bytes but one visible
  // character.
  for (int i = 0; i < 10; ++i) accents += "e\xCC\x81";
  ASSERT_FALSE(ApplyProfileKeys(record, Texts({{"name", accents.c_str()}}), nullptr).error);
  // The added e brings 10 x 2 + 1 = 21 units and 10 + 1 = 11 characters, and the message gives
  // both numbers.
  const KeyChange tooMany =
      ApplyProfileKeys(record, Texts({{"name", (accents + "e").c_str()}}), nullptr);
  ASSERT_TRUE(tooMany.error);
  EXPECT_NE(tooMany.error->Message().find("this one has 11 characters, taking the room of 21"),
            std::string::npos)
      << tooMany.error->Message();
}

TEST(ProfileKeysTest, TheLastLeftClickCannotBeReassigned) {
  ProfileRecord record = DefaultProfile();
  // Both layers of button 1 hold Left Click: reassigning layer 0 is fine.
  ASSERT_FALSE(ApplyProfileKeys(record, Texts({{"button.1", "Copy"}}), nullptr).error);

  // Only layer 0 of button 3 keeps a Left Click.
  ProfileRecord only = DefaultProfile();
  // The rows are copied straight into the slots, which bypasses the check under test. Buttons
  // count from 0 here and from 1 in the keys: index 0 is button.1 and index 2 is button.3. Both
  // layers of button.1 must be cleared, as a Left Click in either would allow the change.
  const FunctionRow& off = CatalogueRow(kRowButtonOff);
  const FunctionRow& left = CatalogueRow(kRowLeftClick);
  std::copy(off.begin(), off.end(), SlotRow(ProfileSlot(only, 0, 0)).begin());
  std::copy(off.begin(), off.end(), SlotRow(ProfileSlot(only, 0, 1)).begin());
  std::copy(left.begin(), left.end(), SlotRow(ProfileSlot(only, 2, 0)).begin());
  const ProfileRecord before = only;
  const KeyChange refused = ApplyProfileKeys(only, Texts({{"button.3", "Copy"}}), nullptr);
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->Message(),
            "button.3=Copy: the profile's only Left Click cannot be reassigned");
  EXPECT_EQ(only, before);
  // Moving it to another button in the same call is fine.
  const KeyChange moved =
      ApplyProfileKeys(only, Texts({{"button.3", "Copy"}, {"button.1", "left click"}}), nullptr);
  // button.3 gives up its Left Click first, so partway through the list there is none; the call
  // succeeds because the rule is applied to the outcome of the whole list, not to each pair.
  EXPECT_FALSE(moved.error);
  EXPECT_EQ(Text(only, "button.1"), "Left Click");
}

TEST(ProfileKeysTest, AMacroIsBoundWithItsWholeRecord) {
  TempDir tmp;
  // tmp is declared first and so is destroyed last, which keeps the folder in place as long as the
  // list exists.
  MacroList macros(tmp.path());
  ASSERT_EQ(macros.AddMacro(), 0);
  ASSERT_TRUE(macros.RenameMacro(0, u"Jump"));
  ProfileRecord record = DefaultProfile();
  const KeyChange change = ApplyProfileKeys(record, Texts({{"button.2", "macro:Jump"}}), &macros);
  ASSERT_FALSE(change.error) << change.error->Message();
  const ConstBytes slot = ProfileSlot(std::as_const(record), 1, 0);
  const ConstBytes macro = macros.Record(0);
  // The form with four iterators also compares the lengths, so a slot that only begins like the
  // macro would not pass.
  EXPECT_TRUE(std::equal(slot.begin(), slot.end(), macro.begin(), macro.end()));
  // Text passes no macro list, so the name shown has to come from the copy in the slot.
  EXPECT_EQ(Text(record, "button.2"), "macro:Jump");
  EXPECT_TRUE(ApplyProfileKeys(record, Texts({{"button.3", "macro:jump"}}), &macros).error)
      << "macro names are exact";
}

TEST(ProfileKeysTest, AssignmentsAreReadFromKeyEqualsValue) {
  // The text is cut at its first equals sign, so a value may contain more of them. The outer
  // parentheses are needed, because the preprocessor would split the macro's arguments at the
  // commas inside the braces and angle brackets.
  EXPECT_EQ(ParseKeyAssignment("name=A=B"),
            (std::pair<std::string, KeyValue>{"name", std::string("A=B")}));
  // An empty value is a valid assignment, while an empty key or a missing equals sign is refused.
  // The value stays a text at this point.
  EXPECT_EQ(ParseKeyAssignment("application="),
            (std::pair<std::string, KeyValue>{"application", std::string()}));
  EXPECT_FALSE(ParseKeyAssignment("=5"));
  EXPECT_FALSE(ParseKeyAssignment("light"));
}

}  // namespace
}  // namespace vermio
