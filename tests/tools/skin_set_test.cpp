// The default skin set as the build writes it: every file the program opens,
// every element name the program addresses, images that agree with their
// description files, and looks that can be told apart.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <array>
#include <map>
#include <optional>
#include <set>

#include "base/ini_file.h"
#include "skin/names/skin_set_names.h"
#include "skin/skin_scale.h"

// Test names and messages show file names as text.
void PrintTo(const QString& s, std::ostream* os) {
  *os << s.toStdString();
}

namespace {

namespace names = vermio::names;

// VERMIO_SKIN_HOME must expand to a string literal, because QStringLiteral takes nothing else. The
// tray icons are read from this folder itself, the description files and their images from skins/
// below it.
const QString kHome = QStringLiteral(VERMIO_SKIN_HOME);
// Has to stay below kHome: constants in one source file are initialised from top to bottom, and
// this one reads the other.
const QString kSkinDir = kHome + QStringLiteral("/skins/");

// The rectangle is left, top, width and height in image pixels. QRect's right() and bottom() are
// the last pixels covered, so 10,20,30,40 spans x 10..39 and y 20..59.
struct ElementLine {
  QString name;
  QRect rect;
};

struct LoadedSkin {
  QString file;
  std::map<std::string, QImage> looks;  // "Normal", "Over", "Down", "Disable"
  std::map<std::string, QString> lookFiles;
  QString maskName;
  std::vector<ElementLine> elements;
  std::vector<QString> tabOrder;  // [TABORDER], empty when the file has none

  // Exact, case-sensitive match; the first entry wins if a name occurs twice. The pointer leads
  // into elements, so the LoadedSkin must outlive it, which is why the tests keep the skin in a
  // named local.
  const ElementLine* Find(const QString& name) const {
    for (const ElementLine& e : elements) {
      if (e.name == name) return &e;
    }
    return nullptr;
  }
};

// Serve both as the keys in the SCREEN section and as the keys of LoadedSkin::looks, so the two
// cannot drift apart.
const char* const kLookKeys[] = {"Normal", "Over", "Down", "Disable"};

// Reads an element value the way the program does: the name is everything
// before the first comma, then four integers.
std::optional<ElementLine> ParseElement(const std::string& value) {
  const auto comma = value.find(',');
  // A comma at position 0 would mean an empty name. "Back,10,20,30,40" gives the name "Back" and a
  // 30 x 40 rectangle at (10, 20).
  if (comma == std::string::npos || comma == 0) return std::nullopt;
  const QStringList numbers =
      QString::fromStdString(value.substr(comma + 1)).split(QLatin1Char(','));
  // Fields after the fourth are ignored, so "Back,1,2,3,4,5" is accepted. The split keeps empty
  // fields, so "Back,1,,3,4" passes this count and is refused below, where the empty text is no
  // integer.
  if (numbers.size() < 4) return std::nullopt;
  int v[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    // Blanks around a number are allowed; the name gets no such trimming and must match to the
    // last space.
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
      skin.lookFiles[key] = QString::fromStdString(*value);
      skin.looks[key] = QImage(kSkinDir + skin.lookFiles[key]);
    }
  }
  skin.maskName = QString::fromStdString(ini.Value("SCREEN", "Mask").value_or(""));
  for (const std::string& key : ini.Keys("BUTTONPOS")) {
    if (auto e = ParseElement(ini.Value("BUTTONPOS", key).value_or(""))) {
      skin.elements.push_back(*e);
    }
  }
  for (const std::string& key : ini.Keys("TABORDER")) {
    skin.tabOrder.push_back(QString::fromStdString(ini.Value("TABORDER", key).value_or("")));
  }
  return skin;
}

// Latin-1 here, UTF-8 in the overload below and in the names Load reads. The results agree for
// ASCII only, so an element name with other characters would not be found through this overload.
QString Name(const char* name) {
  return QString::fromLatin1(name);
}

QString Name(const std::string& name) {
  return QString::fromStdString(name);
}

QStringList Names(const std::vector<std::string>& names) {
  QStringList list;
  for (const std::string& name : names) list << Name(name);
  return list;
}

// Every file the program opens and the element names it addresses in it.
const std::map<QString, QStringList>& Checklist() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Should a file be listed twice, the later list of names replaces the earlier one.
  static const std::map<QString, QStringList> list = [] {
    std::map<QString, QStringList> files;
    for (const names::SkinFileNames& file : names::SkinSetNames()) {
      files[Name(file.file)] = Names(file.names);
    }
    return files;
  }();
  return list;
}

// Decides which rules a file is held to: those listed must have no mask and must fit the frame's
// page area, the others must have a mask. A new page belongs here, or it is tested as a window.
const std::set<QString> kPageFiles = {Name(names::buttons::kFile), Name(names::sensitivity::kFile),
                                      Name(names::macro_manager::kPageFile),
                                      Name(names::lighting::kFile), Name(names::help::kFile)};

// Areas that only carry a caption or lie under a standard control: they look
// the same in every look on purpose.
const std::set<QString> kStaticAreas = [] {
  // Matched by element name alone, whatever the file, so a name added here is excused from the
  // look comparison in each skin that uses it.
  std::set<QString> areas = {Name(names::frame::kPagePosition),
                             Name(names::dialog::kMessage),
                             Name(names::dialog::kMessageNote),
                             Name(names::frame::kSoftwareVersion),
                             Name(names::help::kFirmwareVersion),
                             Name(names::macro_manager::kMacro),
                             Name(names::macro_manager::kListMacroName),
                             Name(names::macro_manager::kListKeySequence),
                             Name(names::macro_manager::kEditTimes),
                             Name(names::macro_manager::kEditFixedDelay),
                             Name(names::macro_manager::kEditMacroName),
                             Name(names::profile_dialog::kProfileName),
                             Name(names::profile_dialog::kGamePath),
                             Name(names::key_editor::kSingleKey),
                             Name(names::key_editor::kSpeed),
                             Name(names::key_editor::kTimes),
                             Name(names::lighting::kColorSelect),
                             Name(names::lighting::kColorSelectBar)};
  for (int k = 1; k <= names::sensitivity::kStagesWithSlider; ++k) {
    areas.insert(Name(names::sensitivity::DpiLabel(k)));
  }
  for (int n = 1; n <= names::frame::kProfiles; ++n) {
    areas.insert(Name(names::frame::ProfileName(n)));
  }
  return areas;
}();

// Pixels whose largest channel difference is clearly above compression noise.
int DifferentPixels(const QImage& a, const QImage& b, const QRect& r) {
  // The rectangle must lie inside both images, since pixel() is only defined there. The loops
  // include right() and bottom(), and an empty rectangle gives 0.
  int count = 0;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      // The largest of the three channel differences counts, not their sum; alpha is left out.
      // Grey 100 against (120, 110, 100) gives 20 and is still noise, while (121, 100, 100) gives
      // 21 and is counted.
      const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
      if (d > 20) ++count;
    }
  }
  return count;
}

// The parameter is the name of a description file, as it stands in Checklist().
class SkinFile : public testing::TestWithParam<QString> {};

TEST_P(SkinFile, ImagesExistAgreeInSizeAndHoldEveryNamedElement) {
  const LoadedSkin skin = Load(GetParam());
  ASSERT_FALSE(skin.elements.empty()) << "no elements read from " << GetParam().toStdString();
  // Must come before the at() call below, which throws for a missing key.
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
    // With no Mask entry this path is just the folder, which loads as a null image, so the
    // assertion below covers a missing entry as well as an unreadable file.
    const QImage mask(kSkinDir + skin.maskName);
    ASSERT_FALSE(mask.isNull()) << "window skins are shaped by a mask";
    EXPECT_EQ(mask.size(), normal.size());
    // White marks what is cut away. Two opposite corners have to be white, while the centre and
    // the middle of the top edge must not be.
    EXPECT_EQ(mask.pixel(0, 0), qRgb(255, 255, 255)) << "rounded corner cut away";
    EXPECT_EQ(mask.pixel(mask.width() - 1, mask.height() - 1), qRgb(255, 255, 255));
    EXPECT_NE(mask.pixel(mask.width() / 2, mask.height() / 2), qRgb(255, 255, 255));
    EXPECT_NE(mask.pixel(mask.width() / 2, 0), qRgb(255, 255, 255)) << "edges stay inside";
  }
  // All looks were compared with Normal's size above, so one set of bounds serves them all. In an
  // image 100 pixels wide, an element at x 90 may be 10 wide (90..99) but not 11.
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
  // Walks through what the file contains, not the checklist, so an extra element in a description
  // file must also differ between looks or be listed in kStaticAreas.
  for (const ElementLine& e : skin.elements) {
    // This button is excused in one file only. Putting it in kStaticAreas would also stop the
    // check in the other key editor skins.
    if (kStaticAreas.count(e.name) || (GetParam() == Name(names::key_editor::kFireKeyFile) &&
                                       e.name == Name(names::key_editor::kButton))) {
      continue;
    }
    for (int i = 0; i < 4; ++i) {
      // Starting at i + 1 compares each pair once: 0-1, 0-2, 0-3, 1-2, 1-3 and 2-3. Comparing
      // neighbours alone would miss, say, Normal and Down being alike.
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

// The mean of each channel over a rectangle.
std::array<double, 3> MeanColour(const QImage& image, const QRect& r) {
  std::array<double, 3> sum{};
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      sum[0] += qRed(p);
      sum[1] += qGreen(p);
      sum[2] += qBlue(p);
    }
  }
  for (double& channel : sum) channel /= double(r.width()) * r.height();
  return sum;
}

TEST_P(SkinFile, EveryLookHasAPictureForTwoThatShowsTheSameAtTwiceTheSize) {
  const LoadedSkin skin = Load(GetParam());
  ASSERT_EQ(skin.lookFiles.size(), 4u);
  for (const auto& [key, file] : skin.lookFiles) {
    const QImage& plain = skin.looks.at(key);
    const QImage doubled(vermio::ScaledPictureName(kSkinDir + file, 2));
    ASSERT_FALSE(doubled.isNull()) << file.toStdString() << " has no picture for 2x";
    ASSERT_EQ(doubled.size(), plain.size() * 2) << file.toStdString();
    // Each element and the whole picture show the same colours on average: the
    // larger picture is drawn at the same places. (Its hairline edges are half
    // as wide, which moves a small element's mean a little.)
    std::vector<QRect> areas = {plain.rect()};
    for (const ElementLine& e : skin.elements) areas.push_back(e.rect & plain.rect());
    for (const QRect& area : areas) {
      const auto a = MeanColour(plain, area);
      const auto b = MeanColour(doubled, vermio::ScaledRect(area, 2));
      for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(a[c], b[c], 20) << file.toStdString() << " differs at 2x in " << area.x() << ","
                                    << area.y() << " " << area.width() << "x" << area.height();
      }
    }
  }
  if (!skin.maskName.isEmpty()) {
    EXPECT_FALSE(QFile::exists(vermio::ScaledPictureName(kSkinDir + skin.maskName, 2)))
        << "masks are in skin pixels and drawn once";
  }
}

// A keyboard order that names an element the skin lacks, or one twice,
// hides a typo: the element would fall back to reading order.
TEST_P(SkinFile, KeyboardOrderNamesItsOwnElementsOnce) {
  const LoadedSkin skin = Load(GetParam());
  std::set<QString> listed;
  for (const QString& name : skin.tabOrder) {
    EXPECT_NE(skin.Find(name), nullptr) << "[TABORDER] names " << name.toStdString();
    EXPECT_TRUE(listed.insert(name).second) << name.toStdString() << " listed twice";
  }
}

// One run of each SkinFile test per file in the checklist. The map is sorted, so the order is the
// same each time.
INSTANTIATE_TEST_SUITE_P(DefaultSet, SkinFile, testing::ValuesIn([] {
                           std::vector<QString> files;
                           for (const auto& [file, names] : Checklist()) files.push_back(file);
                           return files;
                         }()),
                         [](const testing::TestParamInfo<QString>& info) {
                           // GoogleTest takes only letters, digits and underscores in these names
                           // and wants them unique. "a_b.ini" becomes "ab", so a second file
                           // called "ab.ini" would clash with it.
                           QString n = info.param;
                           n.remove(QStringLiteral(".ini")).replace(QLatin1Char('_'), QString());
                           return n.toStdString();
                         });

TEST(SkinSet, PagesFitThePagePositionOfTheFrame) {
  const LoadedSkin frame = Load(Name(names::frame::kFile));
  const ElementLine* origin = frame.Find(Name(names::frame::kPagePosition));
  ASSERT_NE(origin, nullptr);
  for (const QString& file : kPageFiles) {
    const LoadedSkin page = Load(file);
    ASSERT_TRUE(page.looks.count("Normal")) << file.toStdString();
    // The sizes must be equal, not merely fit: a page image covers exactly the rectangle the frame
    // reserves for it.
    EXPECT_EQ(page.looks.at("Normal").size(), origin->rect.size()) << file.toStdString();
  }
}

TEST(SkinSet, SensitivityOffersOnlyTheStagesItsSlidersSet) {
  // A stage offered without a DPI slider could be switched on but not set up.
  namespace elements = names::sensitivity;
  const LoadedSkin page = Load(Name(elements::kFile));
  // Without this an unreadable file would pass, because slider, mode and check box would all be
  // absent and so agree.
  ASSERT_FALSE(page.elements.empty());
  // Runs to 6 rather than kStagesWithSlider, so that stages without a slider are looked at too.
  // The comparison works both ways: a slider without its mode or check box fails as well.
  for (int k = 1; k <= 6; ++k) {
    const bool slider = page.Find(Name(elements::DpiSlider(k))) != nullptr;
    EXPECT_EQ(page.Find(Name(elements::Mode(k))) != nullptr, slider)
        << names::sensitivity::kModePrefix << k;
    EXPECT_EQ(page.Find(Name(elements::DpiCheck(k))) != nullptr, slider)
        << names::sensitivity::kDpiCheckPrefix << k;
  }
}

TEST(SkinSet, RepeatModesAreMarkedByTheirLampsAlone) {
  // Each repeat mode has one mark: its lamp ("repeat1".."repeat3"). The
  // chosen tile is lit by its colours, with no lit dot of its own inside.
  const QColor lit(0x1C, 0xA8, 0xCC);
  namespace elements = names::macro_manager;
  for (const char* file : {elements::kPageFile, elements::kPopupFile}) {
    const LoadedSkin skin = Load(Name(file));
    ASSERT_TRUE(skin.looks.count("Down")) << file;
    // The program keeps this lamp always on; beside the three it would be a
    // second lit mark.
    EXPECT_EQ(skin.Find(Name(elements::kLoopTimesLamp)), nullptr) << file;
    const QImage& down = skin.looks.at("Down");
    for (const char* tile : elements::kLoopModes) {
      const ElementLine* e = skin.Find(Name(tile));
      ASSERT_NE(e, nullptr) << file << ' ' << tile;
      int litPixels = 0;
      // Leaves out a border 3 pixels wide, so a lit edge does not count as a mark. A 40 x 20 tile
      // is searched over 34 x 14 pixels.
      const QRect inside = e->rect.adjusted(3, 3, -3, -3);
      for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
          const QColor c(down.pixel(x, y));
          // Each channel has to be within 29 of the lit colour (28, 168, 204): red up to 57, green
          // 139..197, blue 175..233. Up to seven such pixels are tolerated below.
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
  namespace elements = names::lighting;
  const LoadedSkin page = Load(Name(elements::kFile));
  ASSERT_EQ(page.looks.size(), 4u);
  QStringList swatches = {Name(elements::kCurrentColor)};
  for (int n = 1; n <= elements::kUserColours; ++n) swatches << Name(elements::UserColour(n));
  for (const QString& name : swatches) {
    const ElementLine* e = page.Find(name);
    ASSERT_NE(e, nullptr);
    for (const auto& [key, image] : page.looks) {
      // Only the centre pixel is read, so the ring around a swatch may have any colour.
      const QRgb c = image.pixel(e->rect.center());
      EXPECT_TRUE(qRed(c) >= 250 && qGreen(c) >= 250 && qBlue(c) >= 250)
          << name.toStdString() << " in " << key;
    }
  }
}

TEST(SkinSet, RunTimeCaptionsContrastWithTheirBackground) {
  // The default caption colour is the inverse of the Normal pixel at the
  // element's centre; a mid-grey centre would give unreadable text.
  QStringList profileNames, shiftLayer, dpiLabels, shiftMarks;
  for (int n = 1; n <= names::frame::kProfiles; ++n) {
    profileNames << Name(names::frame::ProfileName(n));
  }
  // Only the button elements from 9 upward, each with its twin, get their captions checked here.
  for (int n = 9; n <= names::buttons::kButtonElements; ++n) {
    shiftLayer << Name(names::buttons::Button(n)) << Name(names::buttons::Twin(n));
  }
  for (int k = 1; k <= names::sensitivity::kStagesWithSlider; ++k) {
    dpiLabels << Name(names::sensitivity::DpiLabel(k));
  }
  for (int n = 1; n <= names::macro_manager::kButtonMarks; ++n) {
    shiftMarks << Name(names::macro_manager::ButtonMark(n));
  }
  const QStringList fireFields = {Name(names::key_editor::kButton), Name(names::key_editor::kSpeed),
                                  Name(names::key_editor::kTimes)};
  const QStringList messageCaptions = {Name(names::dialog::kMessage),
                                       Name(names::dialog::kMessageNote)};
  const std::vector<std::pair<QString, QStringList>> captions = {
      {Name(names::frame::kFile), profileNames},
      {Name(names::buttons::kFile), shiftLayer},
      {Name(names::sensitivity::kFile), dpiLabels},
      {Name(names::macro_manager::kPageFile),
       QStringList{Name(names::macro_manager::kMacro), Name(names::macro_manager::kMacroSelect)} +
           shiftMarks},
      {Name(names::key_editor::kFireClickFile), fireFields},
      {Name(names::key_editor::kShortcutFile), {Name(names::key_editor::kSingleKey)}},
      {Name(names::dialog::kWriteWarnFile), messageCaptions},
      {Name(names::dialog::kFileWarnFile), messageCaptions},
  };
  for (const auto& [file, elements] : captions) {
    const LoadedSkin skin = Load(file);
    ASSERT_TRUE(skin.looks.count("Normal")) << file.toStdString();
    for (const QString& name : elements) {
      const ElementLine* e = skin.Find(name);
      ASSERT_NE(e, nullptr) << name.toStdString();
      const QRect& r = e->rect;
      // For even sizes this is one pixel right of and below QRect::center(): a width of 40 from x
      // 10 gives 30, where center() gives 29.
      const QColor back(
          skin.looks.at("Normal").pixel(r.left() + r.width() / 2, r.top() + r.height() / 2));
      // Inverting a colour turns lightness L into about 255 - L, so the two limits mirror each
      // other. A background of 69 gets a caption near 186, a gap of 117; one of 128 would get 127
      // and vanish.
      EXPECT_TRUE(back.lightness() < 70 || back.lightness() > 185)
          << file.toStdString() << " \"" << name.toStdString() << "\" centre lightness "
          << back.lightness();
    }
  }
}

TEST(SkinSet, MessageCaptionsLookTheSameInEveryLook) {
  // The dialog shows its words as disabled labels: the Disable look must
  // not differ from the artwork around them.
  for (const QString& file :
       {Name(names::dialog::kWriteWarnFile), Name(names::dialog::kFileWarnFile)}) {
    const LoadedSkin skin = Load(file);
    ASSERT_EQ(skin.looks.size(), 4u) << file.toStdString();
    for (const QString& name : {Name(names::dialog::kMessage), Name(names::dialog::kMessageNote)}) {
      const ElementLine* e = skin.Find(name);
      ASSERT_NE(e, nullptr) << name.toStdString();
      for (const char* look : {"Over", "Down", "Disable"}) {
        // Zero pixels beyond DifferentPixels' threshold, so channel differences of up to 20 still
        // pass.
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
    const QImage doubled(vermio::ScaledPictureName(kSkinDir + QLatin1String(t.file), 2));
    ASSERT_EQ(doubled.size(), image.size() * 2) << t.file << " at 2x";
    EXPECT_EQ(doubled.pixel(t.sample(doubled.size())), key) << t.file << " at 2x";
    EXPECT_NE(doubled.pixel(doubled.width() / 2, doubled.height() / 2), key) << t.file;
    if (t.file == std::string("scroll_arrow_up.bmp")) horizontalHeight = image.height();
  }
  // A horizontal slider gets a thumb only when its track is at least as tall.
  namespace sensitivity = names::sensitivity;
  namespace lighting = names::lighting;
  QStringList sensitivitySliders = {
      Name(sensitivity::kSliderPointerSpeed), Name(sensitivity::kDoubleClickTester),
      Name(sensitivity::kScrollSpeed),        Name(sensitivity::kSpinXAxis),
      Name(sensitivity::kSpinYAxis),          Name(sensitivity::kSpinXYAxis)};
  for (int k = 1; k <= sensitivity::kStagesWithSlider; ++k) {
    sensitivitySliders << Name(sensitivity::DpiSlider(k));
  }
  QStringList lightingSliders = {Name(lighting::kBreathSpeed)};
  for (const char* channel : lighting::kChannelSliders) lightingSliders << Name(channel);
  const std::vector<std::pair<QString, QStringList>> sliders = {
      {Name(sensitivity::kFile), sensitivitySliders},
      {Name(lighting::kFile), lightingSliders},
  };
  for (const auto& [file, elements] : sliders) {
    const LoadedSkin skin = Load(file);
    for (const QString& name : elements) {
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
      // A set of widths, so the order of the images in the file does not matter, while two images
      // of the same width leave one entry and fail the comparison below. Heights are not looked
      // at.
      sizes.insert(image.width());
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 32})) << name;
  }
}

}  // namespace
