// The default skin set as the build writes it: every file the program opens,
// every element name the program addresses, images that agree with their
// description files, and looks that can be told apart.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <map>
#include <optional>
#include <set>

#include "base/ini_file.h"

// Test names and messages show file names as text.
void PrintTo(const QString& s, std::ostream* os) {
  *os << s.toStdString();
}

namespace {

const QString kHome = QStringLiteral(VERMIO_SKIN_HOME);
const QString kSkinDir = kHome + QStringLiteral("/skins/");

struct ElementLine {
  QString name;
  QRect rect;
};

struct LoadedSkin {
  QString file;
  std::map<std::string, QImage> looks;  // "Normal", "Over", "Down", "Disable"
  QString maskName;
  std::vector<ElementLine> elements;

  const ElementLine* Find(const QString& name) const {
    for (const ElementLine& e : elements) {
      if (e.name == name) return &e;
    }
    return nullptr;
  }
};

const char* const kLookKeys[] = {"Normal", "Over", "Down", "Disable"};

// Reads an element value the way the program does: the name is everything
// before the first comma, then four integers.
std::optional<ElementLine> ParseElement(const std::string& value) {
  const auto comma = value.find(',');
  if (comma == std::string::npos || comma == 0) return std::nullopt;
  const QStringList numbers =
      QString::fromStdString(value.substr(comma + 1)).split(QLatin1Char(','));
  if (numbers.size() < 4) return std::nullopt;
  int v[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    v[i] = numbers[i].trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
  }
  return ElementLine{QString::fromStdString(value.substr(0, comma)), QRect(v[0], v[1], v[2], v[3])};
}

LoadedSkin Load(const QString& file) {
  LoadedSkin skin;
  skin.file = file;
  QFile f(kSkinDir + file);
  if (!f.open(QIODevice::ReadOnly)) return skin;
  const vermio::IniFile ini(f.readAll().toStdString());
  for (const char* key : kLookKeys) {
    const auto value = ini.Value("SCREEN", key);
    if (value && !value->empty()) {
      skin.looks[key] = QImage(kSkinDir + QString::fromStdString(*value));
    }
  }
  skin.maskName = QString::fromStdString(ini.Value("SCREEN", "Mask").value_or(""));
  for (const std::string& key : ini.Keys("BUTTONPOS")) {
    if (auto e = ParseElement(ini.Value("BUTTONPOS", key).value_or(""))) {
      skin.elements.push_back(*e);
    }
  }
  return skin;
}

QStringList Numbered(const QString& pattern, int first, int last) {
  QStringList names;
  for (int i = first; i <= last; ++i) names << pattern.arg(i);
  return names;
}

const QStringList kConfirm = {"BUTTON_OK", "BUTTON_CANCEL", "BUTTON_EXIT"};

QStringList MacroEditorNames() {
  return {"BUTTON_New",
          "BUTTON_Delete",
          "BUTTON_Start_Record",
          "BUTTON_Delay_ON",
          "BUTTON_Delay_OFF",
          "BUTTON_Delay_ON_FIXED",
          "BUTTON_Delay_ON_OFF",
          "BUTTON_LoopTimes",
          "BUTTON_LoopTimes_Until_Press",
          "BUTTON_LoopTimes_Until_Release",
          "Macro_Select",
          "BUTTON_List_MacroName",
          "BUTTON_List_key_sequence",
          "Edit_Times",
          "Edit_Fixed_Delay",
          "Edit_Macro_Name",
          "ImPort",
          "Export",
          "repeat1",
          "repeat2",
          "repeat3",
          "Macro",
          "BUTTON_OK",
          "BUTTON_CANCEL"};
}

QStringList PaletteCells() {
  QStringList cells;
  for (int i = 0; i < 33; ++i) cells << QStringLiteral("[%1][%2]").arg(i / 7).arg(i % 7);
  return cells;
}

// Every file the program opens and the element names it addresses in it.
const std::map<QString, QStringList>& Checklist() {
  static const std::map<QString, QStringList> list = {
      {"skin_config.ini",
       QStringList{"Page position", "Buttons", "Sensitivity", "Macro", "Mode Settings", "Help",
                   "Software Version", "BUTTON_MIN", "BUTTON_OK", "BUTTON_APPLY", "BUTTON_CANCEL",
                   "BUTTON_EXIT", "Reset", "Create", "Load", "Save", "Edit"} +
           Numbered("Profile%1", 1, 5) + Numbered("Profile %1 name", 1, 5)},
      {"skin_R4_main_control.ini", Numbered("Btn%1", 1, 16) + Numbered("BtnExt%1", 1, 16)},
      {"skin_sensitivity.ini", QStringList{"DPI1",
                                           "DPI2",
                                           "DPI3",
                                           "DPI1 Label",
                                           "DPI2 Label",
                                           "DPI3 Label",
                                           "125Hz",
                                           "250Hz",
                                           "500Hz",
                                           "1000Hz",
                                           "Enhance pointer precision",
                                           "Radio one page",
                                           "Radio scrollspeed_ON_OFF",
                                           "Check Axis Control",
                                           "Slider Pointer Speed",
                                           "Spin Pointer Speed",
                                           "Double Click Tester",
                                           "Spin Double Click Speed",
                                           "Scroll speed",
                                           "Spin scroll speed",
                                           "Spin X Axis",
                                           "Spin Y Axis",
                                           "Spin XY Axis"} +
                                   Numbered("DPICheck%1", 1, 3) + Numbered("Mode%1", 1, 3)},
      {"skin_R4_macro_manager.ini", MacroEditorNames() + Numbered("Btn%1", 1, 8)},
      {"skin_R4_color_control.ini", QStringList{"Standard Color",
                                                "Custom Color",
                                                "standard color",
                                                "custom color",
                                                "Light",
                                                "Breath Speed",
                                                "EffectOff",
                                                "EffectLightened",
                                                "EffectHeartBeat",
                                                "EffectFluid",
                                                "EffectMarqee",
                                                "EffectBlink",
                                                "EffectReact",
                                                "EffectDpi",
                                                "EffectRipple",
                                                "EffectBreath",
                                                "red",
                                                "green",
                                                "blue",
                                                "red_edit",
                                                "green_edit",
                                                "blue_edit",
                                                "current color",
                                                "color_select",
                                                "color_select_bar",
                                                "AppendToUser"} +
                                        PaletteCells() + Numbered("UserDef%1", 1, 9)},
      {"skin_R4_help_control.ini", {"Online", "Software Version", "Firmware Version"}},
      {"skin_reset_warn.ini", kConfirm},
      {"skin_click_warn.ini", {"BUTTON_OK"}},
      {"skin_macro_set_warn.ini", {"BUTTON_OK"}},
      {"skin_delete_macro_warn.ini", kConfirm},
      {"skin_write_warn.ini", {"Message", "Message Note", "BUTTON_OK"}},
      {"skin_file_warn.ini", {"Message", "Message Note", "BUTTON_OK"}},
      {"skin_profile.ini",
       QStringList{"Profile name", "Gaming path to executeable", "browser1"} + kConfirm},
      {"skin_shortcut.ini",
       QStringList{"None", "Ctrl", "Shift", "Alt", "Win+", "Single Key"} + kConfirm},
      {"skin_fire_click.ini", QStringList{"btn", "speed", "times"} + kConfirm},
      {"skin_fire_button.ini", QStringList{"btn", "speed", "times"} + kConfirm},
      {"skin_macro_manager_pop.ini", MacroEditorNames() + QStringList{"BUTTON_EXIT"}},
      {"skin_no_tray_note.ini", {"BUTTON_OK", "Check Dont Show Again"}},
  };
  return list;
}

const std::set<QString> kPageFiles = {"skin_R4_main_control.ini", "skin_sensitivity.ini",
                                      "skin_R4_macro_manager.ini", "skin_R4_color_control.ini",
                                      "skin_R4_help_control.ini"};

// Areas that only carry a caption or lie under a standard control: they look
// the same in every look on purpose.
const std::set<QString> kStaticAreas = {"Page position",
                                        "Message",
                                        "Message Note",
                                        "Software Version",
                                        "Firmware Version",
                                        "Macro",
                                        "BUTTON_List_MacroName",
                                        "BUTTON_List_key_sequence",
                                        "Edit_Times",
                                        "Edit_Fixed_Delay",
                                        "Edit_Macro_Name",
                                        "Profile name",
                                        "Gaming path to executeable",
                                        "Single Key",
                                        "speed",
                                        "times",
                                        "color_select",
                                        "color_select_bar",
                                        "DPI1 Label",
                                        "DPI2 Label",
                                        "DPI3 Label",
                                        "Profile 1 name",
                                        "Profile 2 name",
                                        "Profile 3 name",
                                        "Profile 4 name",
                                        "Profile 5 name"};

// Pixels whose largest channel difference is clearly above compression noise.
int DifferentPixels(const QImage& a, const QImage& b, const QRect& r) {
  int count = 0;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
      if (d > 20) ++count;
    }
  }
  return count;
}

class SkinFile : public testing::TestWithParam<QString> {};

TEST_P(SkinFile, ImagesExistAgreeInSizeAndHoldEveryNamedElement) {
  const LoadedSkin skin = Load(GetParam());
  ASSERT_FALSE(skin.elements.empty()) << "no elements read from " << GetParam().toStdString();
  ASSERT_EQ(skin.looks.size(), 4u) << "a look image is missing";
  const QImage& normal = skin.looks.at("Normal");
  ASSERT_FALSE(normal.isNull());
  for (const auto& [key, image] : skin.looks) {
    EXPECT_FALSE(image.isNull()) << key;
    EXPECT_EQ(image.size(), normal.size()) << key << " differs in size from Normal";
  }
  const bool page = kPageFiles.count(GetParam()) > 0;
  if (page) {
    EXPECT_TRUE(skin.maskName.isEmpty()) << "pages take the frame's shape";
  } else {
    const QImage mask(kSkinDir + skin.maskName);
    ASSERT_FALSE(mask.isNull()) << "window skins are shaped by a mask";
    EXPECT_EQ(mask.size(), normal.size());
    EXPECT_EQ(mask.pixel(0, 0), qRgb(255, 255, 255)) << "rounded corner cut away";
    EXPECT_EQ(mask.pixel(mask.width() - 1, mask.height() - 1), qRgb(255, 255, 255));
    EXPECT_NE(mask.pixel(mask.width() / 2, mask.height() / 2), qRgb(255, 255, 255));
    EXPECT_NE(mask.pixel(mask.width() / 2, 0), qRgb(255, 255, 255)) << "edges stay inside";
  }
  const QRect bounds(QPoint(0, 0), normal.size());
  for (const QString& name : Checklist().at(GetParam())) {
    const ElementLine* e = skin.Find(name);
    ASSERT_NE(e, nullptr) << GetParam().toStdString() << " lacks \"" << name.toStdString() << '"';
    EXPECT_GT(e->rect.width(), 0) << name.toStdString();
    EXPECT_GT(e->rect.height(), 0) << name.toStdString();
    EXPECT_TRUE(bounds.contains(e->rect)) << name.toStdString() << " lies outside the image";
  }
}

TEST_P(SkinFile, EveryActiveElementLooksDifferentInEachLook) {
  const LoadedSkin skin = Load(GetParam());
  ASSERT_EQ(skin.looks.size(), 4u);
  for (const ElementLine& e : skin.elements) {
    if (kStaticAreas.count(e.name) || (GetParam() == "skin_fire_button.ini" && e.name == "btn")) {
      continue;
    }
    for (int i = 0; i < 4; ++i) {
      for (int j = i + 1; j < 4; ++j) {
        // A swatch stays white inside; its ring alone tells the looks apart.
        EXPECT_GE(DifferentPixels(skin.looks.at(kLookKeys[i]), skin.looks.at(kLookKeys[j]), e.rect),
                  8)
            << GetParam().toStdString() << " \"" << e.name.toStdString() << "\": " << kLookKeys[i]
            << " and " << kLookKeys[j] << " look alike";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DefaultSet, SkinFile, testing::ValuesIn([] {
                           std::vector<QString> files;
                           for (const auto& [file, names] : Checklist()) files.push_back(file);
                           return files;
                         }()),
                         [](const testing::TestParamInfo<QString>& info) {
                           QString n = info.param;
                           n.remove(QStringLiteral(".ini")).replace(QLatin1Char('_'), QString());
                           return n.toStdString();
                         });

TEST(SkinSet, PagesFitThePagePositionOfTheFrame) {
  const LoadedSkin frame = Load(QStringLiteral("skin_config.ini"));
  const ElementLine* origin = frame.Find(QStringLiteral("Page position"));
  ASSERT_NE(origin, nullptr);
  for (const QString& file : kPageFiles) {
    const LoadedSkin page = Load(file);
    ASSERT_TRUE(page.looks.count("Normal")) << file.toStdString();
    EXPECT_EQ(page.looks.at("Normal").size(), origin->rect.size()) << file.toStdString();
  }
}

TEST(SkinSet, SensitivityOffersOnlyTheStagesItsSlidersSet) {
  // A stage offered without a DPI slider could be switched on but not set up.
  const LoadedSkin page = Load(QStringLiteral("skin_sensitivity.ini"));
  ASSERT_FALSE(page.elements.empty());
  for (int k = 1; k <= 6; ++k) {
    const bool slider = page.Find(QStringLiteral("DPI%1").arg(k)) != nullptr;
    EXPECT_EQ(page.Find(QStringLiteral("Mode%1").arg(k)) != nullptr, slider) << "Mode" << k;
    EXPECT_EQ(page.Find(QStringLiteral("DPICheck%1").arg(k)) != nullptr, slider) << "DPICheck" << k;
  }
}

TEST(SkinSet, RepeatModesAreMarkedByTheirLampsAlone) {
  // Each repeat mode has one mark: its lamp ("repeat1".."repeat3"). The
  // chosen tile is lit by its colours, with no lit dot of its own inside.
  const QColor lit(0x1C, 0xA8, 0xCC);
  for (const char* file : {"skin_R4_macro_manager.ini", "skin_macro_manager_pop.ini"}) {
    const LoadedSkin skin = Load(QString::fromLatin1(file));
    ASSERT_TRUE(skin.looks.count("Down")) << file;
    // The program keeps this lamp always on; beside the three it would be a
    // second lit mark.
    EXPECT_EQ(skin.Find(QStringLiteral("BUTTON_LoopTimes_ON_OFF")), nullptr) << file;
    const QImage& down = skin.looks.at("Down");
    for (const char* tile :
         {"BUTTON_LoopTimes", "BUTTON_LoopTimes_Until_Press", "BUTTON_LoopTimes_Until_Release"}) {
      const ElementLine* e = skin.Find(QString::fromLatin1(tile));
      ASSERT_NE(e, nullptr) << file << ' ' << tile;
      int litPixels = 0;
      const QRect inside = e->rect.adjusted(3, 3, -3, -3);
      for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
          const QColor c(down.pixel(x, y));
          if (std::abs(c.red() - lit.red()) < 30 && std::abs(c.green() - lit.green()) < 30 &&
              std::abs(c.blue() - lit.blue()) < 30) {
            ++litPixels;
          }
        }
      }
      EXPECT_LT(litPixels, 8) << file << ' ' << tile << " carries a lit mark of its own";
    }
  }
}

TEST(SkinSet, SwatchesAreWhiteInEveryLookSoTheProgramCanRecolourThem) {
  const LoadedSkin page = Load(QStringLiteral("skin_R4_color_control.ini"));
  ASSERT_EQ(page.looks.size(), 4u);
  for (const QString& name : Numbered("UserDef%1", 1, 9) + QStringList{"current color"}) {
    const ElementLine* e = page.Find(name);
    ASSERT_NE(e, nullptr);
    for (const auto& [key, image] : page.looks) {
      const QRgb c = image.pixel(e->rect.center());
      EXPECT_TRUE(qRed(c) >= 250 && qGreen(c) >= 250 && qBlue(c) >= 250)
          << name.toStdString() << " in " << key;
    }
  }
}

TEST(SkinSet, RunTimeCaptionsContrastWithTheirBackground) {
  // The default caption colour is the inverse of the Normal pixel at the
  // element's centre; a mid-grey centre would give unreadable text.
  const std::vector<std::pair<QString, QStringList>> captions = {
      {"skin_config.ini", Numbered("Profile %1 name", 1, 5)},
      {"skin_R4_main_control.ini", Numbered("Btn%1", 9, 16) + Numbered("BtnExt%1", 9, 16)},
      {"skin_sensitivity.ini", {"DPI1 Label", "DPI2 Label", "DPI3 Label"}},
      {"skin_R4_macro_manager.ini", QStringList{"Macro", "Macro_Select"} + Numbered("Btn%1", 1, 8)},
      {"skin_fire_click.ini", {"btn", "speed", "times"}},
      {"skin_shortcut.ini", {"Single Key"}},
      {"skin_write_warn.ini", {"Message", "Message Note"}},
      {"skin_file_warn.ini", {"Message", "Message Note"}},
  };
  for (const auto& [file, names] : captions) {
    const LoadedSkin skin = Load(file);
    ASSERT_TRUE(skin.looks.count("Normal")) << file.toStdString();
    for (const QString& name : names) {
      const ElementLine* e = skin.Find(name);
      ASSERT_NE(e, nullptr) << name.toStdString();
      const QRect& r = e->rect;
      const QColor back(
          skin.looks.at("Normal").pixel(r.left() + r.width() / 2, r.top() + r.height() / 2));
      EXPECT_TRUE(back.lightness() < 70 || back.lightness() > 185)
          << file.toStdString() << " \"" << name.toStdString() << "\" centre lightness "
          << back.lightness();
    }
  }
}

TEST(SkinSet, MessageCaptionsLookTheSameInEveryLook) {
  // The dialog shows its words as disabled labels: the Disable look must
  // not differ from the artwork around them.
  for (const QString file : {"skin_write_warn.ini", "skin_file_warn.ini"}) {
    const LoadedSkin skin = Load(file);
    ASSERT_EQ(skin.looks.size(), 4u) << file.toStdString();
    for (const QString name : {"Message", "Message Note"}) {
      const ElementLine* e = skin.Find(name);
      ASSERT_NE(e, nullptr) << name.toStdString();
      for (const char* look : {"Over", "Down", "Disable"}) {
        EXPECT_EQ(DifferentPixels(skin.looks.at("Normal"), skin.looks.at(look), e->rect), 0)
            << file.toStdString() << " \"" << name.toStdString() << "\" in " << look;
      }
    }
  }
}

TEST(SkinSet, SliderThumbsHaveTheirKeyAtTheSamplePixelAndFitTheSliders) {
  struct Thumb {
    const char* file;
    QPoint (*sample)(const QSize&);
  };
  const Thumb thumbs[] = {
      {"scroll_arrow_up.bmp", [](const QSize& s) { return QPoint(0, s.height() / 2); }},
      {"scroll_arrow_down.bmp",
       [](const QSize& s) { return QPoint(s.width() - 1, s.height() / 2); }},
      {"scroll_arrow_left.bmp", [](const QSize& s) { return QPoint(s.width() / 2, 0); }},
      {"scroll_arrow_right.bmp",
       [](const QSize& s) { return QPoint(s.width() / 2, s.height() - 1); }},
  };
  int horizontalHeight = 0;
  for (const Thumb& t : thumbs) {
    const QImage image(kSkinDir + QLatin1String(t.file));
    ASSERT_FALSE(image.isNull()) << t.file;
    const QRgb key = image.pixel(t.sample(image.size()));
    EXPECT_NE(image.pixel(image.width() / 2, image.height() / 2), key)
        << t.file << ": the thumb's middle would not be drawn";
    if (t.file == std::string("scroll_arrow_up.bmp")) horizontalHeight = image.height();
  }
  // A horizontal slider gets a thumb only when its track is at least as tall.
  const std::vector<std::pair<QString, QStringList>> sliders = {
      {"skin_sensitivity.ini",
       {"DPI1", "DPI2", "DPI3", "Slider Pointer Speed", "Double Click Tester", "Scroll speed",
        "Spin X Axis", "Spin Y Axis", "Spin XY Axis"}},
      {"skin_R4_color_control.ini", {"Breath Speed", "red", "green", "blue"}},
  };
  for (const auto& [file, names] : sliders) {
    const LoadedSkin skin = Load(file);
    for (const QString& name : names) {
      const ElementLine* e = skin.Find(name);
      ASSERT_NE(e, nullptr) << name.toStdString();
      EXPECT_GE(e->rect.width(), e->rect.height()) << name.toStdString() << " must be horizontal";
      EXPECT_GE(e->rect.height(), horizontalHeight) << name.toStdString();
    }
  }
}

TEST(SkinSet, TrayIconsHoldALargeAndASmallImage) {
  for (const char* name : {"Icon.ico", "IconUnplug.ico"}) {
    QImageReader reader(kHome + QLatin1Char('/') + QLatin1String(name));
    EXPECT_EQ(reader.imageCount(), 2) << name;
    std::set<int> sizes;
    for (int i = 0; i < reader.imageCount(); ++i) {
      ASSERT_TRUE(reader.jumpToImage(i));
      const QImage image = reader.read();
      ASSERT_FALSE(image.isNull()) << name << " image " << i;
      sizes.insert(image.width());
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 32})) << name;
  }
}

}  // namespace
