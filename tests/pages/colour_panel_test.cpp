/*
 * Tests the conversion between colours and hue, saturation and value, and the two widgets built on
 * it: a field where x picks hue and y picks saturation, and a bar that picks value. Once
 * SetTrackBar links them they share one colour: a press on either updates both, but just the
 * pressed one emits MouseColor. Synthetic mouse events are delivered directly, and each widget's
 * signals go into a separate list, which shows who reported. Drawing is checked by grabbing
 * widgets and by counting image rebuilds.
 */
#include "pages/colour_panel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <memory>
#include <ostream>
#include <vector>

namespace vermio {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in HsvColour's namespace
// and outside the unnamed one.
void PrintTo(const HsvColour& hsv, std::ostream* os) {
  *os << "{" << hsv.hue << ", " << hsv.saturation << ", " << hsv.value << "}";
}

namespace {

// Colours are 0x00BBGGRR: 0x0000FF is red, 0xFF0000 is blue.
constexpr ColourValue kRed = 0x0000FF;
constexpr ColourValue kYellow = 0x00FFFF;
constexpr ColourValue kGreen = 0x00FF00;
constexpr ColourValue kCyan = 0xFFFF00;
constexpr ColourValue kBlue = 0xFF0000;
constexpr ColourValue kWhite = 0xFFFFFF;

// 0x123456 is red 86, green 52, blue 18: hue 30 degrees, saturation
// 68 / 86 of 255 (201.6), value 86.
constexpr ColourValue kBrown = 0x123456;
// Hue counts hundredths of a degree: 60 * (52 - 18) / (86 - 18) = 30 degrees gives 3000. The
// saturation of 201.6 is rounded up to 202.
constexpr HsvColour kBrownHsv{3000, 202, 86};
// The same hue and saturation at value 255: blue 255 - 202 = 53, green
// halfway between 53 and 255.
constexpr ColourValue kBrownBright = 0x359AFF;

// Each row is checked in both directions, so a colour belongs here if its rounded hue, saturation
// and value lead back to exactly the same bytes.
TEST(HsvConversion, HandWrittenValues) {
  struct Case {
    ColourValue colour;
    HsvColour hsv;
  };
  const Case cases[] = {
      {kRed, {0, 255, 255}},
      {kYellow, {6000, 255, 255}},
      {kGreen, {12000, 255, 255}},
      {kCyan, {18000, 255, 255}},
      {kBlue, {24000, 255, 255}},
      {0xFF00FF, {30000, 255, 255}},
      {0x8000FF, {32988, 255, 255}},  // 360 - 60 * 128 / 255 = 329.88 degrees
      {0x000064, {0, 255, 100}},
      {0x51A200, {15000, 255, 162}},  // blue half of green: 150
                                      // degrees
      {0xFF996F, {22250, 144, 255}},  // 240 - 60 * 42 / 144 = 222.5 degrees
      {kBrown, kBrownHsv},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    EXPECT_EQ(HsvFromColour(c.colour), c.hsv);
    EXPECT_EQ(ColourFromHsv(c.hsv), c.colour);
  }
}

TEST(HsvConversion, EveryColourSurvivesTheRoundTrip) {
  std::vector<ColourValue> colours(Palette.begin(), Palette.end());
  colours.insert(colours.end(), {kRed, kGreen, kBlue, kWhite, 0x000000, kBrown, 0x8000FF, 0x010000,
                                 0x000001, 0xFEFFFF, 0x7F8081});
  for (const ColourValue colour : colours) {
    EXPECT_EQ(ColourFromHsv(HsvFromColour(colour)), colour) << std::hex << colour;
  }
  // A sweep through the whole cube, dark and near-grey corners included.
  for (int red = 0; red < 256; red += 3) {
    // 255 is a multiple of 3, so the sweep reaches both 0 and 255 in every channel.
    for (int green = 0; green < 256; green += 3) {
      for (int blue = 0; blue < 256; blue += 3) {
        const ColourValue colour =
            DeviceBytesToColour(static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                                static_cast<std::uint8_t>(blue));
        // ASSERT ends the test at the first mismatch; EXPECT could print one failure for each of
        // some 636000 colours.
        ASSERT_EQ(ColourFromHsv(HsvFromColour(colour)), colour) << std::hex << colour;
      }
    }
  }
}

// A grey has no hue of its own, and black has no saturation either. The second argument supplies
// what the colour cannot: the hue for grey, both for black.
TEST(HsvConversion, GreysAndBlackKeepTheEarlierHue) {
  EXPECT_EQ(HsvFromColour(0x808080, kBrownHsv), (HsvColour{3000, 0, 128}));
  EXPECT_EQ(HsvFromColour(0x000000, kBrownHsv), (HsvColour{3000, 202, 0}));
  EXPECT_EQ(ColourFromHsv({3000, 202, 0}), 0u);
  // Hue is clamped, not wrapped: wrapping would land 5 degrees past red and mix in some green.
  EXPECT_EQ(ColourFromHsv({kHueSteps + 500, 300, 300}), kRed);  // clamped to the ends
}

// The first button is the one that changed, the second set is what is held afterwards. sendEvent
// runs the handlers before it returns, so results can be checked at once.
void SendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), QPointF(widget.mapToGlobal(at)), button, buttons,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &event);
}

// A panel whose field is 361 x 256 pixels (one column per degree, one row per
// saturation step) linked to a bar whose gradient is 256 rows tall.
class ColourPicker : public ::testing::Test {
 protected:
  // The extra 10 pixels are taken up by the margins around field and gradient. The asserts guard
  // this, since every expected colour below relies on one pixel being one degree or one step.
  void SetUp() override {
    panel_.resize(361 + 10, 256 + 10);
    bar_.resize(24, 256 + 10);
    ASSERT_EQ(panel_.FieldRect().size(), QSize(361, 256));
    ASSERT_EQ(bar_.GradientRect().height(), 256);
    panel_.SetTrackBar(&bar_);
    QObject::connect(&panel_, &ColourPanel::MouseColor,
                     [this](std::uint32_t c) { panelColours_.push_back(c); });
    QObject::connect(&bar_, &ColourTrackBar::MouseColor,
                     [this](std::uint32_t c) { barColours_.push_back(c); });
  }

  // Positions relative to the field's or the gradient's top-left pixel.
  QPoint InField(int x, int y) const { return panel_.FieldRect().topLeft() + QPoint(x, y); }
  QPoint InBar(int row) const {
    return {bar_.GradientRect().center().x(), bar_.GradientRect().top() + row};
  }

  void Press(QWidget& w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    SendMouse(w, QEvent::MouseButtonPress, at, button, button);
  }
  // A move names no changed button but reports the left one as held, even when a test calls this
  // after a release. The widgets must therefore go by the press they saw, not by this flag.
  void Drag(QWidget& w, QPoint at) {
    SendMouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
  }
  void Release(QWidget& w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    SendMouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
  }
  void Click(QWidget& w, QPoint at) {
    Press(w, at);
    Release(w, at);
  }

  // Members are destroyed in reverse order, so the bar goes while the panel is still linked to it;
  // LinkingAndUnlinking tests that order with a separate bar.
  ColourPanel panel_;
  ColourTrackBar bar_;
  std::vector<std::uint32_t> panelColours_;
  std::vector<std::uint32_t> barColours_;
};

TEST_F(ColourPicker, PressOnTheFieldReportsTheColourThere) {
  struct Case {
    int value;  // of the bar
    int x, y;
    ColourValue colour;
  };
  const Case cases[] = {
      {255, 0, 0, kRed},         {255, 60, 0, kYellow},
      {255, 120, 0, kGreen},     {255, 180, 0, kCyan},
      {255, 240, 0, kBlue},      {255, 360, 0, kRed},  // the hue circle closes at the right edge
      {255, 0, 255, kWhite},                           // no saturation at the bottom
      {255, 120, 128, 0x80FF80},                       // half saturation: the others at 128
      {255, -40, -40, kRed},                           // outside: clamped to the nearest edge
      {255, 120, -30, kGreen},   {255, 1000, 1000, kWhite},
      {128, 0, 0, 0x000080},     {128, 120, 0, 0x008000},
      {128, 200, 255, 0x808080}, {0, 120, 0, 0x000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " at value " << c.value);
    // Value 255 is at the top row, so value v sits at row 255 - v. For the half-saturated case,
    // field row 128 means saturation 127, which leaves red and blue at 255 - 127 = 128.
    Click(bar_, InBar(255 - c.value));
    panelColours_.clear();
    Click(panel_, InField(c.x, c.y));
    // Press and release together give exactly one report, the one made on press.
    ASSERT_EQ(panelColours_.size(), 1u);
    EXPECT_EQ(panelColours_[0], c.colour);
    EXPECT_EQ(panel_.Colour(), c.colour);
    EXPECT_EQ(bar_.Colour(), c.colour);
  }
}

TEST_F(ColourPicker, TheBarChangesOnlyTheValue) {
  // One handler serves both widgets and reads the panel's colour.
  std::vector<std::uint32_t> panelSeenFromBar;
  // The panel must already hold the new value when this handler runs; otherwise the old brown
  // would be recorded.
  QObject::connect(&bar_, &ColourTrackBar::MouseColor,
                   [&](std::uint32_t) { panelSeenFromBar.push_back(panel_.Colour()); });
  panel_.SetColour(kBrown);
  Click(bar_, InBar(0));
  EXPECT_EQ(panel_.Hsv(), (HsvColour{3000, 202, 255}));
  EXPECT_EQ(panel_.Colour(), kBrownBright);
  EXPECT_EQ(barColours_, std::vector<std::uint32_t>{kBrownBright});
  EXPECT_EQ(panelSeenFromBar, std::vector<std::uint32_t>{kBrownBright});
  EXPECT_TRUE(panelColours_.empty());

  // Row 127 gives value 255 - 127 = 128, with hue and saturation untouched.
  Click(bar_, InBar(127));
  EXPECT_EQ(panel_.Hsv(), (HsvColour{3000, 202, 128}));
  Click(bar_, InBar(300));  // below the gradient: clamped to black
  EXPECT_EQ(panel_.Hsv(), (HsvColour{3000, 202, 0}));
  EXPECT_EQ(panel_.Colour(), 0u);
}

// Black keeps hue 3000 and saturation 202 behind it. If they were reset to zero, raising the value
// would give white instead of the bright brown.
TEST_F(ColourPicker, BlackKeepsTheHueForTheNextValueChange) {
  panel_.SetColour(kBrown);
  panel_.SetColour(0x000000);
  EXPECT_EQ(panel_.Colour(), 0u);
  Click(bar_, InBar(0));
  EXPECT_EQ(panel_.Colour(), kBrownBright);
}

// The press and both moves report; the release does not. Neither the move after it nor a
// right-button press with its move adds anything.
TEST_F(ColourPicker, MouseColorOnlyWhileTheLeftButtonIsHeld) {
  Press(panel_, InField(0, 0));
  Drag(panel_, InField(120, 0));
  Drag(panel_, InField(240, 0));
  Release(panel_, InField(240, 0));
  Drag(panel_, InField(60, 0));  // a stray move after release
  Press(panel_, InField(180, 0), Qt::RightButton);
  Drag(panel_, InField(180, 0));
  EXPECT_EQ(panelColours_, (std::vector<std::uint32_t>{kRed, kGreen, kBlue}));
  EXPECT_EQ(panel_.Colour(), kBlue);

  Press(bar_, InBar(0));
  Drag(bar_, InBar(255));
  Release(bar_, InBar(255));
  Drag(bar_, InBar(0));
  // At the top the bar still shows full blue, at the bottom black. The list also shows that the
  // earlier presses on the panel made the bar emit nothing.
  EXPECT_EQ(barColours_, (std::vector<std::uint32_t>{kBlue, 0x000000}));
  EXPECT_EQ(panel_.Colour(), 0u);
}

// Setting a colour from code emits no signal on either widget. Grey 128 puts the bar marker at row
// 255 - 128 = 127 and the field marker at saturation 0, in the column of the green before it.
TEST_F(ColourPicker, SetColourMovesBothMarkersSilently) {
  panel_.SetColour(kGreen);
  EXPECT_EQ(panel_.Marker(), InField(120, 0));
  EXPECT_EQ(bar_.MarkerY(), InBar(0).y());
  panel_.SetColour(0x808080);  // grey: bottom of the field, hue kept
  EXPECT_EQ(panel_.Marker(), InField(120, 255));
  EXPECT_EQ(bar_.MarkerY(), InBar(127).y());
  EXPECT_EQ(bar_.Colour(), 0x808080u);
  EXPECT_TRUE(panelColours_.empty());
  EXPECT_TRUE(barColours_.empty());
}

TEST_F(ColourPicker, TheFieldShowsWhatAPressReports) {
  panel_.SetColour(0x000080);  // value 128, marker at the top-left corner
  // One picture serves all points because clicks on the field change hue and saturation, while the
  // field image depends on the value, which stays 128. The points lie away from the marker drawn
  // at the corner.
  const QImage shown = panel_.grab().toImage();
  const QPoint points[] = {{60, 0}, {180, 100}, {300, 255}, {359, 40}};
  for (const QPoint p : points) {
    Click(panel_, InField(p.x(), p.y()));
    EXPECT_EQ(shown.pixelColor(InField(p.x(), p.y())).rgb(),
              QColor(static_cast<int>(panel_.Colour() & 0xFF),
                     static_cast<int>((panel_.Colour() >> 8) & 0xFF),
                     static_cast<int>(panel_.Colour() >> 16))
                  .rgb())
        << p.x() << "," << p.y();
  }
}

// The field image depends on value and size, the gradient on hue and saturation. Images are built
// when drawn, so many changes between two grabs cost one rebuild.
TEST_F(ColourPicker, ImagesAreRebuiltOnlyWhenTheirAxisOrSizeChanges) {
  (void)panel_.grab();
  (void)bar_.grab();
  EXPECT_EQ(panel_.FieldBuilds(), 1);
  EXPECT_EQ(bar_.GradientBuilds(), 1);

  Press(panel_, InField(10, 10));
  // The press and 17 moves change the colour 18 times, yet the next grab rebuilds the gradient
  // once and the field not at all.
  for (int x = 20; x < 360; x += 20) {
    Drag(panel_, InField(x, x / 2));
  }
  Release(panel_, InField(340, 170));
  (void)panel_.grab();
  (void)bar_.grab();
  EXPECT_EQ(panel_.FieldBuilds(), 1);
  EXPECT_EQ(bar_.GradientBuilds(), 2);  // new hue and saturation

  // Two value changes lead to one new field image, and the second grab reuses it.
  Press(bar_, InBar(10));
  Drag(bar_, InBar(90));
  Release(bar_, InBar(90));
  (void)panel_.grab();
  (void)panel_.grab();
  (void)bar_.grab();
  EXPECT_EQ(panel_.FieldBuilds(), 2);  // new value, drawn once
  EXPECT_EQ(bar_.GradientBuilds(), 2);

  panel_.resize(200, 150);
  (void)panel_.grab();
  EXPECT_EQ(panel_.FieldBuilds(), 3);
}

// Joining copies the panel's colour to the bar, not the other way round.
TEST_F(ColourPicker, LinkingAndUnlinking) {
  ColourPanel other;
  other.resize(100, 100);
  other.SetColour(kBrown);
  other.SetTrackBar(&bar_);  // the bar takes the colour of the panel it joins
  EXPECT_EQ(bar_.Hsv(), kBrownHsv);

  other.SetTrackBar(nullptr);
  panel_.SetTrackBar(nullptr);
  // With both links removed, the bar drops to value 0 alone; the panels keep 86 and 255.
  Click(bar_, InBar(255));
  EXPECT_EQ(bar_.Hsv().value, 0);
  EXPECT_EQ(other.Hsv(), kBrownHsv);
  EXPECT_EQ(panel_.Hsv().value, 255);

  auto lone = std::make_unique<ColourTrackBar>();
  panel_.SetTrackBar(lone.get());
  // Destroying a linked bar must also clear the panel's reference to it, or the next click would
  // use a dead widget.
  lone.reset();
  Click(panel_, InField(120, 0));  // the bar is gone; the panel carries on alone
  EXPECT_EQ(panel_.Colour(), kGreen);
}

}  // namespace
}  // namespace vermio
