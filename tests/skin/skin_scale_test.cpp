// Drawing for a display's scale: the names of the larger pictures, the choice
// of a set for a device pixel ratio, and surfaces shown on a screen of ratio
// 2 (the test platform has one beside its plain screen, two_screens.json):
// a default page drawn with its 2x pictures, a skin that has none, and a
// window moving between the two screens.
#include "skin/skin_scale.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "skin/names/buttons_names.h"
#include "skin/skin_files.h"
#include "skin/skin_surface.h"
#include "skin_test_folder.h"

namespace vermio {
namespace {

using namespace skin_test;

TEST(SkinScale, LargerPicturesAreNamedBeforeTheExtension) {
  const struct {
    const char* path;
    double scale;
    const char* expected;
  } cases[] = {
      {"skins/config_normal.bmp", 2, "skins/config_normal@2x.bmp"},
      {"skins/page.jpg", 1.5, "skins/page@1.5x.jpg"},
      {"skins/a.b/thumb", 3, "skins/a.b/thumb@3x"},
      {"skins/config_normal.bmp", 1, "skins/config_normal.bmp"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScaledPictureName(QString::fromLatin1(c.path), c.scale), QLatin1String(c.expected));
  }
}

TEST(SkinScale, TheSmallestSetNotBelowTheRatioElseTheLargest) {
  const std::vector<double> plain = {1}, two = {1, 2}, three = {1, 1.5, 2};
  const struct {
    const std::vector<double>* scales;
    double ratio;
    double expected;
  } cases[] = {
      {&two, 1, 1},        {&two, 1.25, 2},    {&two, 2, 2},          {&two, 3, 2},
      {&three, 1.25, 1.5}, {&three, 1.5, 1.5}, {&three, 1.4999, 1.5}, {&three, 1.75, 2},
      {&plain, 2, 1},      {&two, 0.5, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChoosePictureScale(*c.scales, c.ratio), c.expected)
        << "ratio " << c.ratio << " among " << c.scales->size() << " sets";
  }
}

TEST(SkinScale, RectanglesThatTouchInSkinPixelsTouchInDevicePixels) {
  const QRect left = ScaledRect(QRect(0, 0, 1, 3), 1.5);
  const QRect right = ScaledRect(QRect(1, 0, 1, 3), 1.5);
  EXPECT_EQ(left.right() + 1, right.left());
  EXPECT_EQ(left.width() + right.width(), ScaledCoordinate(2, 1.5));
  EXPECT_EQ(ScaledSize(QSize(901, 470), 1.5), QSize(1352, 705));
  EXPECT_EQ(UnscaledSize(QSize(1352, 705), 1.5), QSize(901, 470));
}

// A top-level window on the screen of ratio 2 or the plain one, holding the
// image control a surface is shown in.
class ScaledWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (QScreen* screen : QGuiApplication::screens()) {
      (screen->devicePixelRatio() == 2 ? doubled_ : plain_) = screen;
    }
    if (doubled_ == nullptr || plain_ == nullptr) {
      GTEST_SKIP() << "needs the offscreen platform with two_screens.json (run through ctest)";
    }
    image_ = new SkinImageControl(&host_);
    host_.resize(400, 300);
  }

  void MoveTo(QScreen* screen) {
    host_.setScreen(screen);
    host_.move(screen->geometry().topLeft() + QPoint(10, 10));
    host_.show();
    QCoreApplication::processEvents();
  }

  // What the control shows, in the screen's device pixels.
  QImage Shown() const { return image_->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  QScreen* plain_ = nullptr;
  QScreen* doubled_ = nullptr;
  QWidget host_;
  SkinImageControl* image_ = nullptr;
};

double Luma(QRgb p) {
  return 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p);
}

// The mean luma of row y between columns from and to.
double RowLuma(const QImage& image, int y, int from, int to) {
  double sum = 0;
  for (int x = from; x < to; ++x) {
    sum += Luma(image.pixel(x, y));
  }
  return sum / (to - from);
}

TEST_F(ScaledWindow, ADefaultPageIsDrawnWithItsPicturesForTwoAndHairlineEdgesStayOnePixel) {
  MoveTo(doubled_);
  const QString folder = QStringLiteral(VERMIO_DATA_FOLDER "/skins/");
  SkinSurface page(folder, QLatin1String(names::buttons::kFile), 0, 0, &host_, image_, nullptr);
  ASSERT_EQ(page.PictureScale(), 2);
  page.PaintAll();
  const QImage shown = Shown();
  ASSERT_EQ(shown.size(), page.SurfaceSize() * 2);
  // The top edge of the first button's label: a hairline, one device pixel
  // of the edge colour between the card above and the label's fill below. A
  // 1x picture enlarged would make it two pixels (or a ramp over three).
  const SkinRect r = page.FindButton(QString::fromStdString(names::buttons::Button(1)))->Main.Rect;
  const int edge = 2 * r.Top;
  const int from = 2 * (r.Left + r.Width() / 2) - 8;
  const int to = from + 16;
  const double above = RowLuma(shown, edge - 1, from, to);
  const double line = RowLuma(shown, edge, from, to);
  const double below = RowLuma(shown, edge + 1, from, to);
  const double fill = RowLuma(shown, edge + 4, from, to);
  EXPECT_GT(line - below, 10) << "the edge is no brighter than the row under it";
  EXPECT_NEAR(below, fill, 3) << "the edge is more than one device pixel wide";
  EXPECT_NEAR(above, RowLuma(shown, edge - 4, from, to), 3) << "the edge reaches above its row";
  EXPECT_GT(line - above, 10);
}

TEST_F(ScaledWindow, ASkinWithoutLargerPicturesIsDrawnFromItsOwnOnAScreenOfTwo) {
  SkinFolder folder;
  folder.WriteLooks(60, 40);
  folder.WriteSkin("s.ini", {"E,10,10,20,20"});
  MoveTo(doubled_);
  SkinSurface skin(folder.Path(), "s.ini", 0, 0, &host_, image_, nullptr);
  EXPECT_EQ(skin.PictureScale(), 1);
  EXPECT_EQ(skin.Buffer().size(), QSize(60, 40));
  EXPECT_EQ(image_->size(), QSize(60, 40));
  // Pointer positions stay in skin pixels: the element hovers at 20, 20.
  skin.ProcessPointer(20, 20, false, true);
  const QImage shown = Shown();
  ASSERT_EQ(shown.size(), QSize(120, 80));
  EXPECT_EQ(shown.pixel(5, 5), kNormal);
  EXPECT_EQ(shown.pixel(20, 20), kOver) << "skin pixel 10, 10 at 2x";
  EXPECT_EQ(shown.pixel(59, 59), kOver);
  EXPECT_EQ(shown.pixel(60, 60), kNormal);
}

// The four looks at 2x, each a colour of its own.
constexpr QRgb kNormal2 = 0xFF104050;
constexpr QRgb kOver2 = 0xFF50B050;
constexpr QRgb kDown2 = 0xFFB05050;
constexpr QRgb kDisable2 = 0xFFB0B0B0;

TEST_F(ScaledWindow, MovingToAScreenOfAnotherRatioDrawsEveryElementWithTheMatchingSet) {
  SkinFolder folder;
  folder.WriteLooks(60, 40);
  folder.WriteImage("normal@2x.bmp", SkinFolder::Solid(120, 80, kNormal2));
  folder.WriteImage("over@2x.bmp", SkinFolder::Solid(120, 80, kOver2));
  folder.WriteImage("down@2x.bmp", SkinFolder::Solid(120, 80, kDown2));
  folder.WriteImage("disable@2x.bmp", SkinFolder::Solid(120, 80, kDisable2));
  folder.WriteSkin("s.ini", {"C,10,10,10,10", "D,30,10,10,10"});
  MoveTo(plain_);
  SkinSurface skin(folder.Path(), "s.ini", 0, 0, &host_, image_, nullptr);
  EXPECT_EQ(skin.PictureScales(), (std::vector<double>{1, 2}));
  ASSERT_EQ(skin.PictureScale(), 1);
  skin.MakeCheck("C", -1);
  skin.SetChecked("C", true);
  skin.SetEnabled("D", false);
  EXPECT_EQ(skin.Buffer().pixel(15, 15), kDown);

  MoveTo(doubled_);
  ASSERT_EQ(skin.PictureScale(), 2);
  EXPECT_EQ(image_->size(), QSize(60, 40)) << "the control keeps its size in skin pixels";
  QImage shown = Shown();
  ASSERT_EQ(shown.size(), QSize(120, 80));
  EXPECT_EQ(shown.pixel(30, 30), kDown2) << "the checked element, drawn again";
  EXPECT_EQ(shown.pixel(70, 30), kDisable2);
  EXPECT_EQ(shown.pixel(100, 70), kNormal2);
  EXPECT_TRUE(skin.IsChecked("C"));

  MoveTo(plain_);
  ASSERT_EQ(skin.PictureScale(), 1);
  shown = Shown();
  ASSERT_EQ(shown.size(), QSize(60, 40));
  EXPECT_EQ(shown.pixel(15, 15), kDown);
  EXPECT_EQ(shown.pixel(35, 15), kDisable);
  EXPECT_EQ(shown.pixel(50, 35), kNormal);
}

}  // namespace
}  // namespace vermio
