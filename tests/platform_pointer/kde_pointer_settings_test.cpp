/*
 * Runs the KDE pointer settings writer against config files in a temporary folder and checks both
 * the files and the number of values ApplyCounted reports as written. Most tests seed kdeglobals
 * and kcminputrc with known text, apply a set of PointerValues, then read the keys back from disk.
 * The counts depend on what the files held before the call, because a value that is already there
 * is not counted again.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "base/ini_file.h"
#include "platform/pointer/desktop_pointer_settings.h"
#include "test_support/temp_dir.h"

namespace vermio {
namespace {

// Binary mode keeps line endings untouched, so whole-file comparisons are byte for byte. A file
// that cannot be opened reads as an empty string.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so the text is
// on disk before the next read. The parent folder must already exist.
void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

constexpr const char* kGlobals =
    "[General]\n"
    "ColorScheme=BreezeDark\n"
    "\n"
    "[KDE]\n"
    "SingleClick=false\n"
    "DoubleClickInterval=400\n"
    "WheelScrollLines=3\n";

// The leading comment and cursorTheme are there to show that an apply preserves lines it does not
// own.
constexpr const char* kInput =
    "# kept as it is\n"
    "[Mouse]\n"
    "cursorTheme=breeze_cursors\n"
    "XLbInptPointerAcceleration=0\n"
    "XLbInptAccelProfileFlat=true\n";

class KdePointerSettingsTest : public ::testing::Test {
 protected:
  // home_ must stay declared before kde_, whose initializer uses its path; members are also
  // destroyed in reverse, so the folder outlives the notifier-independent settings object.
  TempDir home_;
  std::unique_ptr<DesktopPointerSettings> kde_ = MakeKdePointerSettings(home_.path().string());

  void WriteDefaults() {
    WriteText(Globals(), kGlobals);
    WriteText(Input(), kInput);
  }
  std::filesystem::path Globals() const { return home_.path() / "kdeglobals"; }
  std::filesystem::path Input() const { return home_.path() / "kcminputrc"; }
  std::optional<std::string> GlobalsValue(const char* key) const {
    return IniFile(ReadText(Globals())).Value("KDE", key);
  }
  std::optional<std::string> InputValue(const char* key) const {
    return IniFile(ReadText(Input())).Value("Mouse", key);
  }
};

// All four resulting values differ from the seeded defaults, so a full apply counts 4. Speed 14
// becomes acceleration (14 - 10) / 10 = 0.4, and enhanced precision on becomes a flat profile of
// false.
PointerValues Profile() {
  PointerValues values;
  values.pointerSpeed = 14;
  values.enhancePointerPrecision = true;
  values.doubleClickTime = 480;
  values.wheelScrollLines = 5;
  return values;
}

TEST_F(KdePointerSettingsTest, WritesTheFourKeysKeepsTheRestAndASecondApplyWritesNothing) {
  WriteDefaults();
  EXPECT_EQ(kde_->ApplyCounted(Profile()), 4);

  EXPECT_EQ(GlobalsValue("DoubleClickInterval"), "480");
  EXPECT_EQ(GlobalsValue("WheelScrollLines"), "5");
  EXPECT_EQ(InputValue("XLbInptPointerAcceleration"), "0.4");
  EXPECT_EQ(InputValue("XLbInptAccelProfileFlat"), "false");
  const std::string globals = ReadText(Globals());
  const std::string input = ReadText(Input());
  EXPECT_EQ(IniFile(globals).Value("General", "ColorScheme"), "BreezeDark");
  EXPECT_EQ(IniFile(globals).Value("KDE", "SingleClick"), "false");
  EXPECT_EQ(IniFile(input).Value("Mouse", "cursorTheme"), "breeze_cursors");
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(input.rfind("# kept as it is\n", 0), 0U);

  EXPECT_EQ(kde_->ApplyCounted(Profile()), 0);
  EXPECT_EQ(ReadText(Globals()), globals);
  EXPECT_EQ(ReadText(Input()), input);
}

// A Wayland session's KWin reads no X11 keys: kcminputrc stays as it is and
// only kdeglobals changes (the bus named here answers nothing, so KWin's part
// writes nothing).
TEST_F(KdePointerSettingsTest, WaylandSessionLeavesTheX11KeysAlone) {
  WriteDefaults();
  auto wayland = MakeKdePointerSettings(home_.path().string(),
                                        "unix:path=" + (home_.path() / "no-bus").string());
  // Just the double-click interval and wheel lines count here.
  EXPECT_EQ(wayland->ApplyCounted(Profile()), 2);
  EXPECT_EQ(GlobalsValue("DoubleClickInterval"), "480");
  EXPECT_EQ(ReadText(Input()), kInput);
}

TEST_F(KdePointerSettingsTest, CreatesMissingFilesAndFolder) {
  const std::filesystem::path nested = home_.path() / "fresh" / "config";
  auto kde = MakeKdePointerSettings(nested.string());
  PointerValues values = Profile();
  // The low end of the speed scale: (1 - 10) / 10 = -0.9.
  values.pointerSpeed = 1;
  values.enhancePointerPrecision = false;
  EXPECT_EQ(kde->ApplyCounted(values), 4);
  EXPECT_EQ(IniFile(ReadText(nested / "kdeglobals")).Value("KDE", "DoubleClickInterval"), "480");
  EXPECT_EQ(IniFile(ReadText(nested / "kcminputrc")).Value("Mouse", "XLbInptPointerAcceleration"),
            "-0.9");
  EXPECT_EQ(IniFile(ReadText(nested / "kcminputrc")).Value("Mouse", "XLbInptAccelProfileFlat"),
            "true");
}

// 0.40 equals 0.4 and False equals false, so nothing is written; comparing text would count 2.
TEST_F(KdePointerSettingsTest, ComparesValuesNotTheirSpelling) {
  WriteText(Globals(), "[KDE]\nDoubleClickInterval=480\nWheelScrollLines=5\n");
  WriteText(Input(), "[Mouse]\nXLbInptPointerAcceleration=0.40\nXLbInptAccelProfileFlat=False\n");
  EXPECT_EQ(kde_->ApplyCounted(Profile()), 0);
}

// Each case leaves exactly one value out; the file keeps the old one.
TEST_F(KdePointerSettingsTest, ValuesOutOfRangeAreLeftOut) {
  struct Case {
    const char* name;
    void (*change)(PointerValues&);
    const char* file;
    const char* key;
    const char* kept;
  };
  const Case cases[] = {
      {"speed 0", [](PointerValues& v) { v.pointerSpeed = 0; }, "kcminputrc",
       "XLbInptPointerAcceleration", "0"},
      {"speed 21", [](PointerValues& v) { v.pointerSpeed = 21; }, "kcminputrc",
       "XLbInptPointerAcceleration", "0"},
      {"double-click 199", [](PointerValues& v) { v.doubleClickTime = 199; }, "kdeglobals",
       "DoubleClickInterval", "400"},
      {"double-click 901", [](PointerValues& v) { v.doubleClickTime = 901; }, "kdeglobals",
       "DoubleClickInterval", "400"},
      {"wheel 0", [](PointerValues& v) { v.wheelScrollLines = 0; }, "kdeglobals",
       "WheelScrollLines", "3"},
      {"wheel 12", [](PointerValues& v) { v.wheelScrollLines = 12; }, "kdeglobals",
       "WheelScrollLines", "3"},
      {"one page", [](PointerValues& v) { v.scrollOnePage = true; }, "kdeglobals",
       "WheelScrollLines", "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reseeding undoes the previous case's writes; without it the values already applied would no
    // longer count and the expected 3 would not hold.
    WriteDefaults();
    PointerValues values = Profile();
    c.change(values);
    EXPECT_EQ(kde_->ApplyCounted(values), 3);
    // Wrapping the name in std::string compares characters, not pointers.
    const char* section = std::string(c.file) == "kdeglobals" ? "KDE" : "Mouse";
    EXPECT_EQ(IniFile(ReadText(home_.path() / c.file)).Value(section, c.key), c.kept);
  }
}

TEST_F(KdePointerSettingsTest, RangeEndsAreApplied) {
  WriteDefaults();
  PointerValues values = Profile();
  values.pointerSpeed = 20;
  values.doubleClickTime = 900;
  values.wheelScrollLines = 11;
  EXPECT_EQ(kde_->ApplyCounted(values), 4);
  // Speed 20 gives (20 - 10) / 10, written as 1 without decimals.
  EXPECT_EQ(InputValue("XLbInptPointerAcceleration"), "1");
  EXPECT_EQ(GlobalsValue("DoubleClickInterval"), "900");
  EXPECT_EQ(GlobalsValue("WheelScrollLines"), "11");
  values.doubleClickTime = 200;
  values.wheelScrollLines = 1;
  // Speed and profile still match the first apply, so only the two changed values count.
  EXPECT_EQ(kde_->ApplyCounted(values), 2);
  EXPECT_EQ(GlobalsValue("DoubleClickInterval"), "200");
  EXPECT_EQ(GlobalsValue("WheelScrollLines"), "1");
}

}  // namespace
}  // namespace vermio
