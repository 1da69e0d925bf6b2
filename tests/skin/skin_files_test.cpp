/*
 * Checks what skin files turn into once read: element lines, whole descriptions, pictures at
 * several scales, arrow colours and mask shapes. Tests that need files write them into a
 * SkinFolder of their own, then call a loader or build a SkinSurface over that folder; the mask
 * tests build bitmaps in memory with MakeBitmap and patch header bytes for the odd forms. Failures
 * are kept apart: absent files give empty or null results, undecodable pictures throw
 * SkinImageError when loaded, and lesser mistakes are logged. A SkinLogCapture has to exist before
 * the calls whose warnings it counts.
 */
#include "skin/skin_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "skin/skin_surface.h"
#include "skin_log_capture.h"
#include "skin_test_folder.h"

namespace vermio {
namespace {

using skin_test::MakeBitmap;
using skin_test::SkinFolder;
using skin_test::SkinLogCapture;

// The line gives left, top, width and height, but rect holds the four edges: 10,20,30,40 becomes
// {10, 20, 40, 60}. For an invalid line name and rect are not looked at.
struct LineCase {
  const char* value;
  bool valid;
  const char* name;
  SkinRect rect;
};

TEST(ElementLine, ReadsLikeTheScanPattern) {
  // The name runs to the first comma and keeps its spaces. Blanks may stand before a number but
  // not between it and its comma, and whatever follows the fourth number is ignored. Sizes must be
  // above zero. 2147483647 fits an int by itself, but adding the width of 1 would overflow the
  // right edge, so that line is refused too.
  const LineCase cases[] = {
      {"Btn1,10,20,30,40", true, "Btn1", {10, 20, 40, 60}},
      {"Btn1 ,10,20,30,40", true, "Btn1 ", {10, 20, 40, 60}},
      {" Page position,1,2,3,4", true, " Page position", {1, 2, 4, 6}},
      {"Btn1, 10,\t20, +30, 40", true, "Btn1", {10, 20, 40, 60}},
      {"Btn1,-5,-6,30,40", true, "Btn1", {-5, -6, 25, 34}},
      {"Btn1,10,20,30,40,99", true, "Btn1", {10, 20, 40, 60}},
      {"Btn1,10,20,30,40junk", true, "Btn1", {10, 20, 40, 60}},
      {"Btn1,10,20,0,40", false, "", {}},
      {"Btn1,10,20,30,-1", false, "", {}},
      {",10,20,30,40", false, "", {}},
      {"Btn1,10,20,30", false, "", {}},
      {"Btn1,10 ,20,30,40", false, "", {}},
      {"Btn1,10,20,30,x", false, "", {}},
      {"Btn1", false, "", {}},
      {"", false, "", {}},
      {"Btn1,2147483647,0,1,1", false, "", {}},
      {"Btn1,99999999999,0,1,1", false, "", {}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.value);
    const auto line = ParseElementLine(c.value);
    // Must be an ASSERT: it leaves the test before the dereferences below could reach an empty
    // optional.
    ASSERT_EQ(line.has_value(), c.valid);
    if (c.valid) {
      EXPECT_EQ(line->Name, c.name);
      EXPECT_EQ(line->Rect, c.rect);
    }
  }
}

TEST(ElementLine, NameLengthLimit) {
  // The limit is inclusive: a name of exactly kMaxElementNameLength characters is read, and the
  // extra n on the second line makes it one too long.
  const std::string longest(kMaxElementNameLength, 'n');
  EXPECT_TRUE(ParseElementLine(longest + ",1,1,1,1").has_value());
  EXPECT_FALSE(ParseElementLine(longest + "n,1,1,1,1").has_value());
}

TEST(SkinDescription, ElementsInFileOrderAndLookupsFindTheFirstOfAName) {
  SkinFolder folder;
  folder.WriteLooks(60, 40);
  // The keys z, bad, a, m are out of alphabetical order, so sorting by key would show up as a
  // wrong element order. The zero width drops Btn2, leaving three elements. Section and key names
  // match in any case and with spaces round the equals sign, and Btn9 stands in a section that is
  // not read for elements.
  folder.WriteText("s.ini",
                   "[buttonpos]\nz=Btn1,0,0,10,10\nbad=Btn2,0,0,0,10\na=Btn1 ,1,1,5,5\n"
                   "m=Btn1,20,20,10,10\n[Other]\nx=Btn9,0,0,1,1\n[SCREEN]\nNORMAL = normal.bmp\n");
  SkinSurface skin(folder.Path(), "s.ini", 0, 0, nullptr, nullptr, nullptr);
  ASSERT_EQ(skin.Buttons().size(), 3u);
  EXPECT_EQ(skin.Buttons()[1]->Name, "Btn1 ");
  // The last element is also called Btn1; the lookup has to return the first one, and the trailing
  // space keeps "Btn1 " a separate name.
  EXPECT_EQ(skin.FindButton("Btn1"), skin.Buttons()[0].get());
  EXPECT_EQ(skin.FindOptionalButton("Btn9"), nullptr);
  EXPECT_EQ(skin.NormalImage().size(), QSize(60, 40));
  EXPECT_TRUE(skin.OverImage().isNull());
  EXPECT_TRUE(skin.MaskPath().isEmpty());
}

// Code names elements through the names headers, so a name the skin lacks is
// a misspelt name or a skin without an element the program needs: a debug
// build says so, once per name. Elements a skin may leave out are asked for
// without a word.
TEST(SkinLookup, AMissingElementIsLoggedInDebugBuildsAndAnOptionalOneNever) {
#ifdef NDEBUG
  EXPECT_FALSE(SkinSurface::LogsMissingElements());
#else
  EXPECT_TRUE(SkinSurface::LogsMissingElements());
#endif
  SkinFolder folder;
  folder.WriteLooks(60, 40);
  folder.WriteSkin("s.ini", {"Btn1,0,0,10,10", "Btn2,20,0,10,10"});
  SkinSurface skin(folder.Path(), "s.ini", 0, 0, nullptr, nullptr, nullptr);
  // Created after the surface, so that only the lookups below count and not anything logged while
  // the skin was being built.
  SkinLogCapture log;

  EXPECT_EQ(skin.FindButton("Btn1"), skin.Buttons()[0].get());
  EXPECT_EQ(skin.FindOptionalButton("Btn9"), nullptr);
  EXPECT_EQ(skin.FindOptionalButton("Btn2"), skin.Buttons()[1].get());
  // Btn3 is absent and btn1 differs in case, so both are dropped, and without a warning: asking
  // which elements are present is not a failed lookup.
  EXPECT_EQ(skin.PresentButtons({"Btn3", "Btn2", "btn1", "Btn1"}), (QStringList{"Btn2", "Btn1"}))
      << "in the order asked, names compared exactly";
  EXPECT_TRUE(log.Warnings().isEmpty()) << log.Warnings().join('\n').toStdString();

  // Asked twice on purpose, and SetCaption then misses the same name a third time; all three
  // misses together may log just one warning.
  EXPECT_EQ(skin.FindButton("Btn9"), nullptr);
  EXPECT_EQ(skin.FindButton("Btn9"), nullptr);
  skin.SetCaption("Btn9", "x");
  skin.SetChecked("Btn 1", true);
  skin.SetEnabledList({"Btn1", "Btn10"}, false);
  EXPECT_FALSE(skin.Buttons()[0]->Enabled) << "the names found still take the operation";
  // A release build stays silent on the same misses, so the test ends here for it; the counts
  // below hold only where missing elements are logged.
  if (!SkinSurface::LogsMissingElements()) {
    EXPECT_TRUE(log.Warnings().isEmpty());
    return;
  }
  // Five misses over three different names give three warnings, in the order in which each name
  // was first missed.
  ASSERT_EQ(log.Warnings().size(), 3) << log.Warnings().join('\n').toStdString();
  const QStringList missing = {"Btn9", "Btn 1", "Btn10"};
  for (int i = 0; i < missing.size(); ++i) {
    EXPECT_TRUE(log.Warnings()[i].contains("s.ini")) << log.Warnings()[i].toStdString();
    // The quotes are part of the match, so a warning has to carry the whole name, inner space
    // included, and not just a longer name that contains it.
    EXPECT_TRUE(log.Warnings()[i].contains('"' + missing[i] + '"'))
        << log.Warnings()[i].toStdString();
  }
}

TEST(SkinDescription, PictureSizeComesFromTheNormalLooksHeader) {
  SkinFolder folder;
  folder.WriteLooks(60, 40);
  folder.WriteText("s.ini", "[SCREEN]\nNormal=normal.bmp\n");
  // Four ways to have no usable picture: no Normal entry, a Normal that does not exist, a Normal
  // that is text instead of a picture (the description s.ini itself), and, with missing.ini, no
  // description at all. Each gives an empty size and no exception.
  folder.WriteText("none.ini", "[SCREEN]\nOver=over.bmp\n");
  folder.WriteText("gone.ini", "[SCREEN]\nNormal=gone.bmp\n");
  folder.WriteText("bad.ini", "[SCREEN]\nNormal=s.ini\n");
  EXPECT_EQ(SkinPictureSize(folder.Path(), "s.ini"), QSize(60, 40));
  for (const char* file : {"none.ini", "gone.ini", "bad.ini", "missing.ini"}) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(SkinPictureSize(folder.Path(), file).isEmpty());
  }
}

TEST(SkinDescription, MissingFileGivesAnEmptySurface) {
  SkinFolder folder;
  SkinSurface skin(folder.Path(), "absent.ini", 0, 0, nullptr, nullptr, nullptr);
  EXPECT_TRUE(skin.Buttons().empty());
  EXPECT_TRUE(skin.Buffer().isNull());
  // Nothing to compare here: the call passes by returning although there is no buffer to paint on.
  skin.PaintAll();
}

TEST(SkinImage, ExtensionChoosesTheDecoder) {
  SkinFolder folder;
  const QImage picture = SkinFolder::Solid(8, 6, 0xFF336699);
  // All three files hold the same JPEG data and differ only in their names, so any difference in
  // the results comes from the extension. It is compared with case: jpg and jpeg choose the JPEG
  // decoder, while JPG is read as a bitmap and fails.
  folder.WriteImage("p.jpg", picture, "JPG");
  folder.WriteImage("p.JPG", picture, "JPG");
  folder.WriteImage("p.jpeg", picture, "JPG");
  const QImage lower = LoadSkinImage(folder.Path() + "p.jpg");
  EXPECT_EQ(lower.size(), QSize(8, 6));
  EXPECT_EQ(lower.format(), QImage::Format_RGB32);
  EXPECT_EQ(LoadSkinImage(folder.Path() + "p.jpeg").size(), QSize(8, 6));
  try {
    (void)LoadSkinImage(folder.Path() + "p.JPG");
    FAIL() << "a JPEG read as a bitmap must not decode";
  } catch (const SkinImageError& e) {
    EXPECT_EQ(e.File(), folder.Path() + "p.JPG");
    EXPECT_FALSE(e.DecoderMessage().isEmpty());
  }
  // No file is not an error, unlike a file that is there and cannot be decoded: the caller gets a
  // null image and no exception.
  EXPECT_TRUE(LoadSkinImage(folder.Path() + "absent.bmp").isNull());
  EXPECT_TRUE(LoadSkinImage("").isNull());
}

TEST(SkinImage, UndecodableImageFailsTheSkinsConstruction) {
  SkinFolder folder;
  folder.WriteImage("normal.JPEG", SkinFolder::Solid(8, 6, 0xFF336699), "JPG");
  folder.WriteText("s.ini", "[SCREEN]\nNormal=normal.JPEG\n");
  EXPECT_THROW(SkinSurface(folder.Path(), "s.ini", 0, 0, nullptr, nullptr, nullptr),
               SkinImageError);
  // Starts with the two letters of a bitmap but has no usable header after them. It is named as
  // the Over look, so a bad picture other than Normal also stops the construction.
  folder.WriteText("garbage.bmp", "BM not really");
  folder.WriteText("t.ini", "[SCREEN]\nOver=garbage.bmp\n");
  EXPECT_THROW(SkinSurface(folder.Path(), "t.ini", 0, 0, nullptr, nullptr, nullptr),
               SkinImageError);
}

TEST(SkinImage, TrueColourBitmapsReadRowsBottomUpOrTopDown) {
  // 3 x 2 (rows padded to 12 bytes), stored bottom row first; then the same
  // pixels stored top row first under a negative height.
  const std::vector<std::uint32_t> pixels = {0x102030, 0x405060, 0x708090,
                                             0xA0B0C0, 0xD0E0F0, 0x010203};
  SkinFolder folder;
  auto bottomUp = MakeBitmap(3, 2, 24, pixels);
  folder.WriteBytes("up.bmp", bottomUp);
  auto topDown = bottomUp;
  const std::int32_t minusTwo = -2;
  // Byte 22 is the height field: 14 bytes of file header, then 8 into the info header. A negative
  // height marks the rows as stored top first.
  std::memcpy(&topDown[22], &minusTwo, 4);
  // Pixels start at 54, after headers of 14 and 40 bytes. Swapping bytes 54 to 65 with 66 to 77
  // exchanges the two 12-byte rows, so both files must decode to the same picture.
  std::swap_ranges(topDown.begin() + 54, topDown.begin() + 66, topDown.begin() + 66);
  folder.WriteBytes("down.bmp", topDown);
  for (const char* name : {"up.bmp", "down.bmp"}) {
    SCOPED_TRACE(name);
    const QImage image = LoadSkinImage(folder.Path() + name);
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    for (int i = 0; i < 6; ++i) {
      // Index 4, for example, is column 1 of row 1, 0xD0E0F0. The six colours all differ, so
      // swapped rows, columns or channels cannot pass.
      EXPECT_EQ(image.pixel(i % 3, i / 3), 0xFF000000u | pixels[static_cast<std::size_t>(i)]) << i;
    }
  }
}

TEST(PictureScales, LargerPicturesOfExactlyTheScaledSizeCount) {
  SkinFolder folder;
  SkinLogCapture log;
  folder.WriteImage("n.bmp", SkinFolder::Solid(10, 7, 0xFF102030));
  folder.WriteImage("n@2x.bmp", SkinFolder::Solid(20, 14, 0xFF102030));
  folder.WriteImage("n@1.5x.bmp", SkinFolder::Solid(15, 10, 0xFF102030));  // 7 x 1.5 is 11
  folder.WriteImage("n@3x.jpg", SkinFolder::Solid(30, 21, 0xFF102030), "JPG");
  // The 1.5 picture is one row short of 11, so it is left out with a warning. The 3 picture has
  // the right size but another extension than the plain one, and is passed over without a word.
  EXPECT_EQ(PictureScales(folder.Path() + "n.bmp", QSize(10, 7)), (std::vector<double>{1, 2}));
  ASSERT_EQ(log.Warnings().size(), 1);
  EXPECT_TRUE(log.Warnings()[0].contains("n@1.5x.bmp"));
  EXPECT_EQ(PictureScales(folder.Path() + "absent.bmp", QSize()), (std::vector<double>{1}));
}

TEST(PictureScales, AScaleWithoutItsOwnPictureEnlargesThePlainOnePixelByPixel) {
  SkinFolder folder;
  QImage plain = SkinFolder::Solid(3, 2, 0xFF000000);
  // The two coloured pixels sit at places that do not mirror each other, so a flipped or
  // transposed enlargement would show.
  plain.setPixel(1, 0, 0xFFFF00FF);
  plain.setPixel(2, 1, 0xFF00FF00);
  folder.WriteImage("p.bmp", plain);
  const ScaledSkinImage enlarged = LoadScaledSkinImage(folder.Path() + "p.bmp", 2);
  EXPECT_FALSE(enlarged.OwnVersion);
  ASSERT_EQ(enlarged.Image.size(), QSize(6, 4));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      // Whole-number division gives the source pixel: (3, 1) must equal plain (1, 0). Any
      // smoothing between neighbours would bring in colours the plain picture lacks.
      EXPECT_EQ(enlarged.Image.pixel(x, y), plain.pixel(x / 2, y / 2)) << x << "," << y;
    }
  }
  folder.WriteImage("p@2x.bmp", SkinFolder::Solid(6, 4, 0xFF0000FF));
  const ScaledSkinImage own = LoadScaledSkinImage(folder.Path() + "p.bmp", 2);
  EXPECT_TRUE(own.OwnVersion);
  // Blue can only come from the new file: the enlarged plain picture has black at (1, 0). Scale 1
  // below still reads the plain file.
  EXPECT_EQ(own.Image.pixel(1, 0), 0xFF0000FFu);
  EXPECT_EQ(LoadScaledSkinImage(folder.Path() + "p.bmp", 1).Image.pixel(1, 0), 0xFFFF00FFu);
  EXPECT_TRUE(LoadScaledSkinImage(folder.Path() + "absent.bmp", 2).Image.isNull());
}

TEST(ArrowImages, TransparentColourFromTheSamplePixel) {
  QImage arrow = SkinFolder::Solid(7, 5, 0xFF000000);
  arrow.setPixel(0, 2, 0xFF010203);  // up: left edge, middle row
  arrow.setPixel(6, 2, 0xFF040506);  // down: right edge, middle row
  arrow.setPixel(3, 0, 0xFF070809);  // left: top row, middle column
  arrow.setPixel(3, 4, 0xFF0A0B0C);  // right: bottom row, middle column
  // The result has red in the low byte, the reverse of QImage's order: the pixel 0xFF010203 gives
  // 0x030201. Each direction samples another edge, and a null image gives 0.
  EXPECT_EQ(ArrowKeyColour(arrow, kArrowUp), 0x030201u);
  EXPECT_EQ(ArrowKeyColour(arrow, kArrowDown), 0x060504u);
  EXPECT_EQ(ArrowKeyColour(arrow, kArrowLeft), 0x090807u);
  EXPECT_EQ(ArrowKeyColour(arrow, kArrowRight), 0x0C0B0Au);
  EXPECT_EQ(ArrowKeyColour(QImage(), kArrowUp), 0u);
}

QRegion Rects(std::initializer_list<QRect> rects) {
  QRegion region;
  for (const QRect& r : rects) {
    region += r;
  }
  return region;
}

// Compares the area covered, not the lists of rectangles, so a shape may be cut up differently and
// still match. The ASSERT leaves only this helper; the calling test goes on.
void ExpectRegion(const std::optional<QRegion>& actual, const QRegion& expected) {
  ASSERT_TRUE(actual.has_value());
  EXPECT_TRUE(actual->xored(expected).isEmpty()) << "got " << actual->rectCount() << " rects";
}

// The tests pass white as the outside colour, so W pixels fall out of the region and K pixels
// belong to it.
constexpr std::uint32_t W = 0xFFFFFF;
constexpr std::uint32_t K = 0x000000;

TEST(MaskRegion, OnlyExactWhiteIsOutsideAndTheLastColumnCounts) {
  // Row 0: white, white, (255, 255, 254), white. Row 1: black, white, white, black.
  const auto bmp = MakeBitmap(4, 3, 24, {W, W, 0xFFFFFE, W, K, W, W, K, K, K, K, K});
  ExpectRegion(BuildMaskRegionFromBytes(bmp, 0xFFFFFF),
               Rects({{2, 0, 1, 1}, {0, 1, 1, 1}, {3, 1, 1, 1}, {0, 2, 4, 1}}));
}

TEST(MaskRegion, EachDepthComparesInItsOwnForm) {
  struct DepthCase {
    const char* what;
    int bits;
    std::vector<std::uint32_t> pixels;  // 3 x 1
    std::vector<std::uint32_t> palette;
    QRegion inside;
  };
  // With a palette the pixels are indexes: 0 is white and outside, 1 and 2 are inside. At 16 bits
  // only 0xFFFF is outside, so 0x7FFF counts as inside. At 32 bits 0xFFFFFFFF and 0x00FFFFFF are
  // both white once the top byte is dropped.
  const DepthCase cases[] = {
      {"8-bit through the palette", 8, {0, 1, 2}, {W, K, 0xFFFFFE}, Rects({{1, 0, 2, 1}})},
      {"16-bit against 0xFFFF", 16, {0xFFFF, 0x7FFF, 0xFFFF}, {}, Rects({{1, 0, 1, 1}})},
      {"32-bit ignores the top byte",
       32,
       {0xFFFFFFFF, 0x00FFFFFF, 0xFF00FFFF},
       {},
       Rects({{2, 0, 1, 1}})},
  };
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRegion(BuildMaskRegionFromBytes(MakeBitmap(3, 1, c.bits, c.pixels, c.palette), W),
                 c.inside);
  }
}

TEST(MaskRegion, TopDownRowsAndIdenticalRowsMerge) {
  // MakeBitmap stores the last row given, white then black, first. Read top down it becomes row 0,
  // so the region has (1, 0) and then column 0 of rows 1 and 2.
  auto bmp = MakeBitmap(2, 3, 24, {K, W, K, W, W, K});
  // Negative height: the first stored row is the top one.
  const std::int32_t minusThree = -3;
  std::memcpy(&bmp[22], &minusThree, 4);
  ExpectRegion(BuildMaskRegionFromBytes(bmp, W), Rects({{1, 0, 1, 1}, {0, 1, 1, 2}}));
}

TEST(MaskRegion, AllWhiteIsEmptyAndBrokenFilesGiveNoShape) {
  const auto white = MakeBitmap(2, 2, 24, {W, W, W, W});
  const auto region = BuildMaskRegionFromBytes(white, W);
  // An all-white mask is a valid shape with nothing in it, which callers can tell from no value,
  // the answer for a mask that could not be read.
  ASSERT_TRUE(region.has_value());
  EXPECT_TRUE(region->isEmpty());

  auto truncated = MakeBitmap(2, 2, 24, {K, K, K, K});
  truncated.pop_back();
  EXPECT_FALSE(BuildMaskRegionFromBytes(truncated, W).has_value());
  auto rle = MakeBitmap(2, 2, 8, {0, 0, 0, 0}, {K});
  // Byte 30 is the compression field, and 1 stands for run-length coding, which is refused. The
  // truncated bitmap above lacks just its last byte.
  rle[30] = 1;
  EXPECT_FALSE(BuildMaskRegionFromBytes(rle, W).has_value());
  EXPECT_FALSE(BuildMaskRegionFromBytes({}, W).has_value());
  EXPECT_FALSE(BuildMaskRegion("", W).has_value());
  EXPECT_FALSE(BuildMaskRegion("/nonexistent/mask.bmp", W).has_value());
}

}  // namespace
}  // namespace vermio
