/*
 * Pins the function catalogue, the button menu that points into it and the caption lists to
 * literal values. A row is compared byte for byte, as 16-bit words after a four-byte head. Menu
 * leaves are tied to rows by index and by caption number, and CaptionText turns that number into
 * text from a shared list chosen by SetCaptionListInUse. A test that changes this list has to put
 * the English one back, because other tests read captions through it.
 */
#include "model/catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "model/captions.h"

namespace vermio {
namespace {

// The first bytes of a row; everything after them must be zero.
void ExpectRow(int index, const std::vector<std::uint8_t>& head) {
  const FunctionRow& row = CatalogueRow(index);
  for (std::size_t i = 0; i < row.size(); ++i) {
    const std::uint8_t want = i < head.size() ? head[i] : 0;
    // A fatal assertion leaves only this helper, so a bad row reports its first wrong byte and the
    // caller goes on to the next row.
    ASSERT_EQ(row[i], want) << "row " << index << " byte " << i;
  }
}

TEST(Catalogue, RowsAsTheMouseReceivesThem) {
  // Category, caption, repeat, count, then words low byte first.
  ExpectRow(4, {0x00, 0x0D, 0x00, 0x01, 0x01, 0x20});                        // Left Click
  // Four words played twice: 0x2001 presses the left button, 0xC014 waits 20 ms, 0x6001 (the press
  // plus 0x4000) releases it, and 0xC014 waits again.
  ExpectRow(9, {0x00, 0x10, 0x02, 0x04, 0x01, 0x20, 0x14, 0xC0, 0x01, 0x60,  // Double Click
                0x14, 0xC0});
  ExpectRow(14, {0x00, 0x3C, 0x01, 0x01, 0x00, 0x2F});                        // Scroll down
  ExpectRow(21, {0x05, 0x1C, 0x00, 0x01, 0xE9, 0x10});                        // Volume+
  ExpectRow(23, {0x06, 0x24, 0x00, 0x02, 0x00, 0x01, 0x06, 0x00});            // Copy
  // The words are Alt down (0x0400), F4 down (0x003D), a 10 ms delay (0xC00A), F4 up (0x403D) and
  // Alt up (0x4400).
  ExpectRow(36, {0x07, 0x30, 0x01, 0x05, 0x00, 0x04, 0x3D, 0x00, 0x0A, 0xC0,  // Close windows
                 0x3D, 0x40, 0x00, 0x44});
  ExpectRow(37, {0x07, 0x32, 0x01, 0x09, 0x00, 0x04, 0x2C, 0x00, 0x0A, 0xC0,  // Maximized
                 0x2C, 0x40, 0x00, 0x44, 0x0A, 0xC0, 0x1B, 0x00, 0x0A, 0xC0, 0x1B, 0x40});
  ExpectRow(49, {0x09, 0x1E, 0x01, 0x01, 0x04, 0x30});  // DPI Switch
  ExpectRow(55, {0x09, 0x38, 0x01, 0x01, 0x07, 0x30});  // Shift
  ExpectRow(56, {0x07, 0x4D, 0x01, 0x00});              // Button off
  ExpectRow(62, {0x09, 0x4C, 0x01, 0x01, 0x80, 0x30});  // Assign a launch
}

TEST(Catalogue, TemplatesKeepAnUnplayedDelayInWordZero) {
  // The count in byte 3 is 0, so the 0xC00A after it is not played. The macro, fire-key,
  // fire-click and hot-key builders start from rows 0 to 3 and overwrite that word.
  ExpectRow(0, {0x08, 0x07, 0x01, 0x00, 0x0A, 0xC0});
  ExpectRow(1, {0x04, 0x11, 0x00, 0x00, 0x0A, 0xC0});
  ExpectRow(2, {0x02, 0x12, 0x00, 0x00, 0x0A, 0xC0});
  ExpectRow(3, {0x03, 0x13, 0x00, 0x00, 0x0A, 0xC0});
}

TEST(Catalogue, EveryRowIsCaptionedAndWordCountsFit) {
  std::set<int> captions;
  for (int i = 0; i < kCatalogueSize; ++i) {
    const FunctionRow& row = CatalogueRow(i);
    EXPECT_LE(row[kRowWordCountOffset], 9) << i;
    // CaptionText gives an empty string for an index out of range, so this also catches a row with
    // a bad caption number.
    EXPECT_FALSE(CaptionText(row[kRowCaptionIndexOffset]).empty()) << i;
    captions.insert(row[kRowCaptionIndexOffset]);
  }
  EXPECT_EQ(captions.size(), static_cast<std::size_t>(kCatalogueSize)) << "captions identify rows";
}

TEST(Catalogue, MenuEntriesPointAtTheirRows) {
  EXPECT_EQ(MenuEntryRow("Copy"), 23);
  EXPECT_EQ(MenuEntryRow("CloseWindow"), 36);
  EXPECT_EQ(MenuEntryRow("MouseBtnLDBClick"), 9);
  EXPECT_EQ(MenuEntryRow("MacroManagement"), 0);
  EXPECT_EQ(MenuEntryRow("Shift"), 55);
  // Submenu headers and unknown names both give -1, so a caller can't tell them apart by the
  // result.
  for (const char* header : {"MultiMedia", "Dpi", "Window", "Editor", "Profile", "NoSuchEntry"}) {
    EXPECT_EQ(MenuEntryRow(header), -1) << header;
  }
  // Each leaf's caption is the caption of the row it assigns, except the
  // macro entry, whose menu caption differs from the template's.
  std::set<int> rows;
  for (const ButtonMenuEntry& e : ButtonMenuEntries()) {
    if (e.row < 0) continue;
    rows.insert(e.row);
    if (e.name != "MacroManagement") {
      EXPECT_EQ(CatalogueRow(e.row)[kRowCaptionIndexOffset], e.captionIndex) << e.name;
    }
  }
  // The set drops repeated rows, so together with the next check this shows that the leaves reach
  // all the other rows.
  EXPECT_EQ(rows.size(), static_cast<std::size_t>(kCatalogueSize - 3))
      << "rows 52..54 have no entry";
  EXPECT_FALSE(rows.count(52) || rows.count(53) || rows.count(54));
}

TEST(Captions, EnglishListAndOutOfRange) {
  EXPECT_EQ(EnglishCaptions().size(), static_cast<std::size_t>(kCaptionCount));
  EXPECT_EQ(CaptionText(3), " Click");
  EXPECT_EQ(CaptionText(77), "Button off");
  // Index 78 is the last entry and holds a font name, not a label; 79 is the first index out of
  // range.
  EXPECT_EQ(CaptionText(78), "Arial");
  EXPECT_EQ(CaptionText(79), "");
  EXPECT_EQ(CaptionText(-1), "");
  SetCaptionListInUse(nullptr);
  EXPECT_EQ(CaptionText(13), "");
  // The list in use outlives this test, so it must be restored here.
  SetCaptionListInUse(&EnglishCaptions());
  EXPECT_EQ(CaptionText(13), "Left Click");
}

}  // namespace
}  // namespace vermio

namespace vermio {
namespace {

TEST(Captions, ChineseListsMatchTheEnglishOneInShape) {
  for (const CaptionList* list : {&TraditionalChineseCaptions(), &SimplifiedChineseCaptions()}) {
    // Captions are looked up by number, so a list of another length would shift or lose entries.
    ASSERT_EQ(list->size(), EnglishCaptions().size());
    for (std::size_t i = 0; i < list->size(); ++i) {
      EXPECT_FALSE((*list)[i].empty()) << i;
    }
    // The fire-click suffix keeps its leading blank, so "LB" + " Click" reads right.
    EXPECT_EQ((*list)[3].front(), ' ');
  }
  EXPECT_EQ(TraditionalChineseCaptions()[78],
            "\xE5\xBE\xAE\xE8\xBB\x9F\xE6\xAD\xA3\xE9\xBB\x91\xE9\xAB\x94");
  EXPECT_EQ(SimplifiedChineseCaptions()[78], "\xE5\xAE\x8B\xE4\xBD\x93");
}

TEST(Captions, LanguageOfLocale) {
  struct Case {
    const char* locale;
    CaptionLanguage language;
  };
  // The region decides: a bare "zh" counts as English. Either separator works, and what follows
  // '.' or '@' is ignored.
  const Case cases[] = {
      {"zh_TW.UTF-8", CaptionLanguage::TraditionalChinese},
      {"zh_HK", CaptionLanguage::TraditionalChinese},
      {"zh-TW", CaptionLanguage::TraditionalChinese},
      {"zh_CN.UTF-8", CaptionLanguage::SimplifiedChinese},
      {"zh_CN@pinyin", CaptionLanguage::SimplifiedChinese},
      {"en_US.UTF-8", CaptionLanguage::English},
      {"zh", CaptionLanguage::English},
      {"C", CaptionLanguage::English},
      {"", CaptionLanguage::English},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LanguageOfLocale(c.locale), c.language) << c.locale;
  }
}

TEST(Captions, InterfaceFontFallsBackToTheSystemLanguagesFont) {
  const std::string ming = TraditionalChineseCaptions()[78];
  const CaptionLists chinese = ChooseCaptionLists(CaptionLanguage::TraditionalChinese);
  EXPECT_EQ(chinese.inUse, &EnglishCaptions()) << "captions stay English";
  // Arial, the font of the list in use, is tried first, then the system language's font. If
  // neither is installed the answer is still Arial.
  EXPECT_EQ(ChooseInterfaceFont(chinese, {"DejaVu Sans", ming}), ming);
  EXPECT_EQ(ChooseInterfaceFont(chinese, {"Arial", ming}), "Arial");
  EXPECT_EQ(ChooseInterfaceFont(chinese, {"DejaVu Sans"}), "Arial");
  const CaptionLists english = ChooseCaptionLists(CaptionLanguage::English);
  EXPECT_EQ(english.system, &EnglishCaptions());
  EXPECT_EQ(ChooseInterfaceFont(english, {}), "Arial");
}

}  // namespace
}  // namespace vermio
