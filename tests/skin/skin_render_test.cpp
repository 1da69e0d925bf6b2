/*
 * Loads small skins from a temporary folder into a SkinSurface, changes them through its calls or
 * pointer events, and compares element state and buffer pixels. The looks are flat colours, so a
 * single pixel tells whether the normal, over, down or disabled one was drawn there. Several
 * setters change state without repainting, so the order of calls matters: a test that reads pixels
 * first makes a call that draws. The last two tests put surfaces on a host widget, to check how
 * surfaces cover one another and how a mask shapes the window.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "skin/skin_files.h"
#include "skin/skin_surface.h"
#include "skin_log_capture.h"
#include "skin_test_folder.h"

namespace vermio {
namespace {

using namespace skin_test;

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kArrowBody = 0xFF0000FF;
constexpr QRgb kArrowKey = 0xFFFF00FF;

// A 12 x 10 up arrow whose left and right columns are the transparent colour.
QImage UpArrow() {
  // Columns 1..10 keep the body colour. With the thumb at x = 64 the see-through columns are
  // therefore 64 and 75.
  QImage arrow = SkinFolder::Solid(12, 10, kArrowBody);
  for (int y = 0; y < 10; ++y) {
    arrow.setPixel(0, y, kArrowKey);
    arrow.setPixel(11, y, kArrowKey);
  }
  return arrow;
}

class SkinRender : public ::testing::Test {
 protected:
  // Extra images, such as scroll arrows, are written by the test before it calls this. An empty
  // `over` gives a skin without a hover picture.
  std::unique_ptr<SkinSurface> Load(const std::vector<std::string>& elements,
                                    const std::string& over = "over.bmp") {
    folder_.WriteLooks(200, 120);
    folder_.WriteSkin("s.ini", elements, over);
    // The surface works with image_ and clicks_ of the fixture. Tests hold it in a local variable,
    // so it is gone before those members are.
    return std::make_unique<SkinSurface>(
        folder_.Path(), "s.ini", 0, 0, nullptr, &image_,
        [this](SkinSurface&, SkinElement& b) { clicks_.push_back(b.Name); });
  }

  QRgb At(const SkinSurface& skin, int x, int y) const { return skin.Buffer().pixel(x, y); }

  SkinFolder folder_;
  SkinImageControl image_;
  std::vector<QString> clicks_;
};

TEST_F(SkinRender, ConstructionTakesColoursFromTheNormalImageAndShowsIt) {
  QImage normal = SkinFolder::Solid(60, 40, kNormal);
  // The right and bottom edges are 39 and 19, so the centre is (10 + 39) / 2 = 24 and (10 + 19) /
  // 2 = 14 in whole numbers. A single odd pixel there proves which point is sampled.
  normal.setPixel(24, 14, 0xFF102030);  // centre of 10, 10, 29 x 9
  folder_.WriteImage("normal.bmp", normal);
  folder_.WriteSkin("s.ini", {"E,10,10,29,9"});
  SkinSurface skin(folder_.Path(), "s.ini", 7, 9, nullptr, &image_, nullptr);
  const SkinElement& e = *skin.FindButton("E");
  // Skin colours hold red in the lowest byte, so pixel 0x102030 reads as 0x302010. The contrast
  // colour is its complement: 0xFFFFFF - 0x302010 = 0xCFDFEF.
  EXPECT_EQ(e.BackColor, 0x302010u);
  EXPECT_EQ(e.ContrastColor, 0xCFDFEFu);
  EXPECT_EQ(e.NormalStyle.Color, 0xCFDFEFu);
  EXPECT_EQ(e.DownStyle.Color, 0xCFDFEFu);
  EXPECT_EQ(e.TextRect, (SkinRect{10, 10, 39, 19}));
  EXPECT_EQ(image_.size(), QSize(60, 40));
  EXPECT_EQ(image_.pos(), QPoint(7, 9));
  // QImage comparison also looks at the format, so both sides are brought to the same one.
  EXPECT_EQ(image_.Picture().convertToFormat(QImage::Format_RGB32),
            normal.convertToFormat(QImage::Format_RGB32));
  EXPECT_TRUE(image_.HasMouseHandler());
}

TEST_F(SkinRender, WithoutNormalImageCaptionsAreBlackAndNothingIsDrawn) {
  // There is no [SCREEN] section, so no picture is named. The background then counts as white, and
  // its complement, black, becomes the caption colour.
  folder_.WriteText("s.ini", "[BUTTONPOS]\nb=E,0,0,10,10\n");
  SkinSurface skin(folder_.Path(), "s.ini", 0, 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(skin.FindButton("E")->OverStyle.Color, 0u);
  EXPECT_EQ(skin.FindButton("E")->BackColor, 0xFFFFFFu);
  // Must get by without a buffer to draw in and without an image control.
  skin.SetCaption("E", "text");
  EXPECT_TRUE(skin.Buffer().isNull());
}

TEST_F(SkinRender, LookFollowsCheckedEnabledHoverAndPressed) {
  auto skin = Load({"E,10,10,20,20"});
  // Group -1 makes an independent check, which a click can switch on and off.
  skin->MakeCheck("E", -1);
  EXPECT_EQ(At(*skin, 20, 20), kNormal);
  skin->ProcessPointer(20, 20, false, true);
  EXPECT_EQ(At(*skin, 20, 20), kOver);
  skin->ProcessPointer(20, 20, true, true);
  EXPECT_EQ(At(*skin, 20, 20), kDown);
  // The pointer is still over the element, yet the down look shows: being checked wins over hover.
  skin->ProcessPointer(20, 20, false, true);  // toggles on
  EXPECT_TRUE(skin->IsChecked("E"));
  EXPECT_EQ(At(*skin, 20, 20), kDown);
  skin->SetChecked("E", false);
  skin->SetEnabled("E", false);
  EXPECT_EQ(At(*skin, 20, 20), kDisable);
  // The element covers 10..29 in both directions, so 9 and 30 are the first points outside it.
  EXPECT_EQ(At(*skin, 9, 9), kNormal);
  EXPECT_EQ(At(*skin, 30, 30), kNormal) << "right and bottom are exclusive";
}

TEST_F(SkinRender, MissingOverImageShowsNoHoverButStillClicks) {
  auto skin = Load({"E,10,10,20,20"}, "");
  skin->ProcessPointer(20, 20, false, true);
  // Hover is tracked even when there is no picture to show it with.
  EXPECT_TRUE(skin->FindButton("E")->Main.Hover);
  EXPECT_EQ(At(*skin, 20, 20), kNormal);
  skin->ProcessPointer(20, 20, true, true);
  skin->ProcessPointer(20, 20, false, true);
  EXPECT_EQ(clicks_, std::vector<QString>{"E"});
}

TEST_F(SkinRender, ElementsReachingOutOfTheSurfaceAreClipped) {
  // On a 200 x 120 surface E runs past the right and bottom edges and F starts before the left and
  // top ones. F ends at 10, exclusive, so 5, 5 belongs to it and 10, 10 does not.
  auto skin = Load({"E,180,100,500,500", "F,-50,-50,60,60"});
  skin->MakeSwatch("E");
  skin->SetEnabled("E", false);
  skin->SetEnabled("F", false);
  // Makes the text drawing meet the oversized rectangle as well, not just the copying of the look.
  skin->SetCaption("E", "a caption far outside");
  EXPECT_EQ(At(*skin, 199, 119), kDisable);
  EXPECT_EQ(At(*skin, 179, 119), kNormal);
  EXPECT_EQ(At(*skin, 5, 5), kDisable);
  EXPECT_EQ(At(*skin, 10, 10), kNormal);
}

TEST_F(SkinRender, SpinParts) {
  auto skin = Load({"S,100,50,40,21"});
  // The value 300 is limited to the maximum of 255. With the flag set, the number itself becomes
  // the caption and the text is not used.
  skin->MakeSpin("S", 0, 255, 300, true, "ignored");
  const SkinElement& s = *skin->FindButton("S");
  EXPECT_EQ(s.Kind, SkinElementKind::Spin);
  // Right and bottom are exclusive, so column 124 lies between text and arrows, and row 61 between
  // the two arrows.
  EXPECT_EQ(s.SpinText.Rect, (SkinRect{100, 50, 124, 71}));
  EXPECT_EQ(s.SpinUp.Rect, (SkinRect{125, 50, 140, 61}));
  EXPECT_EQ(s.SpinDown.Rect, (SkinRect{125, 62, 140, 71}));
  EXPECT_EQ(s.SpinValue, 255);
  EXPECT_EQ(s.Caption, "255");
  EXPECT_EQ(At(*skin, 130, 55), kNormal) << "MakeSpin does not repaint";
  skin->SetSpinValue("S", -4, "x");
  // -4 is limited to the minimum of 0, and the caption still follows the number.
  EXPECT_EQ(s.Caption, "0");
  skin->MakeSpin("S", 1, 5, 3, false, "text");
  EXPECT_EQ(s.Caption, "text");
}

struct ThumbCase {
  const char* what;
  int min, max, value;
  bool reversed;
  int expectedOffset;  // thumb left minus track left
};

TEST_F(SkinRender, ThumbPlacementFromTheValue) {
  folder_.WriteImage("scroll_arrow_up.bmp", UpArrow());
  folder_.WriteImage("scroll_arrow_down.bmp", UpArrow());
  auto skin = Load({"H,20,30,100,20"});
  // The thumb is 12 wide, which leaves 88 of the 100 pixels to move in. For 0..8 that is 11 per
  // unit, so 4 gives 44. For -5..5 the value 0 is 5 units of 8.8, again 44; a step cut to 8 would
  // give 40. Reversed sliders count from the maximum, and 99 is held at 8.
  const ThumbCase cases[] = {
      {"0..8 at 4", 0, 8, 4, false, 44},       {"0..8 at 8", 0, 8, 8, false, 88},
      {"reversed at max", 0, 10, 10, true, 0}, {"reversed at min", 0, 10, 0, true, 88},
      {"-5..5 at 0", -5, 5, 0, false, 44},     {"clamped above", 0, 8, 99, false, 88},
  };
  for (const ThumbCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The same element is set up again for every case, so each call has to replace the geometry of
    // the one before.
    skin->MakeSlider("H", c.min, c.max, c.value, c.reversed, true, false);
    const SkinElement& h = *skin->FindButton("H");
    EXPECT_EQ(h.Thumb.Rect, (SkinRect{20 + c.expectedOffset, 30, 32 + c.expectedOffset, 40}));
    EXPECT_EQ(h.ThumbPos, QPoint(20 + c.expectedOffset, 30));
  }
  // The last flag moves the thumb to the lower edge of the track, 50 - 10 = 40, and selects the
  // other arrow.
  skin->MakeSlider("H", 0, 8, 4, false, true, true);
  EXPECT_EQ(skin->FindButton("H")->Thumb.Rect, (SkinRect{64, 40, 76, 50})) << "far edge";
  EXPECT_EQ(skin->FindButton("H")->ArrowIndex, kArrowDown);
}

TEST_F(SkinRender, SliderGeometryWithoutThumbOrArrow) {
  folder_.WriteImage("scroll_arrow_left.bmp", SkinFolder::Solid(10, 12, kArrowBody));
  auto skin = Load({"V,10,10,20,100", "N,40,10,100,20", "Q,40,40,20,20"});
  skin->MakeSlider("V", 0, 8, 4, false, true, false);
  const SkinElement& v = *skin->FindButton("V");
  // Taller than wide makes a slider vertical; a square one counts as horizontal, as Q shows below.
  EXPECT_TRUE(v.Vertical);
  EXPECT_EQ(v.ArrowIndex, kArrowLeft);
  // (100 - 12) / 8 = 11 per unit; the thumb rises from the bottom.
  EXPECT_EQ(v.Thumb.Rect, (SkinRect{10, 110 - 12 - 44, 20, 110 - 44}));

  skin->MakeSlider("N", 0, 8, 4, false, false, false);
  const SkinElement& n = *skin->FindButton("N");
  EXPECT_EQ(n.Thumb.Rect, n.Track.Rect) << "without thumb image only ThumbPos moves";
  // No thumb width is taken off the track here, so the middle value sits at 4 * 100 / 8 = 50.
  EXPECT_EQ(n.ThumbPos, QPoint(40 + 50, 10));

  skin->MakeSlider("Q", 0, 8, 4, false, true, false);  // square: horizontal, up arrow absent
  EXPECT_FALSE(skin->FindButton("Q")->Vertical);
  // A thumb was asked for but has no picture, so its rectangle is empty instead of being the whole
  // track as for N.
  EXPECT_TRUE(skin->FindButton("Q")->Thumb.Rect.Empty());
}

TEST_F(SkinRender, SliderDrawsTrackFillAndThumbWithoutItsTransparentColour) {
  folder_.WriteImage("scroll_arrow_up.bmp", UpArrow());
  auto skin = Load({"H,20,30,100,20"});
  skin->MakeSlider("H", 0, 8, 4, false, true, false);
  // Draws the new geometry into the buffer, which the checks then read.
  skin->PaintAll();
  // Thumb at 64..75, rows 30..39; its centre column 70 ends the fill.
  EXPECT_EQ(At(*skin, 65, 35), kArrowBody);
  // The fill runs up to the thumb's centre, 64 + 12 / 2 = 70, exclusive. The see-through column 64
  // lies before that point and column 75 behind it, so they show different looks.
  EXPECT_EQ(At(*skin, 64, 35), kDown) << "transparent thumb column shows the fill";
  EXPECT_EQ(At(*skin, 75, 35), kNormal) << "transparent thumb column past the fill";
  // Row 45 is below the thumb, so it shows the bare track: the down look in 20..69 and the normal
  // look in 70..119.
  EXPECT_EQ(At(*skin, 20, 45), kDown);
  EXPECT_EQ(At(*skin, 69, 45), kDown);
  EXPECT_EQ(At(*skin, 70, 45), kNormal);
  EXPECT_EQ(At(*skin, 119, 45), kNormal);
}

TEST_F(SkinRender, SwatchRecoloursNearWhitePixelsIncludingItsCaption) {
  QImage normal = SkinFolder::Solid(200, 120, kWhite);
  // Almost white, but it must keep its colour when the white around it is replaced.
  normal.setPixel(12, 12, 0xFFFAFAF9);
  // A dark band for the second swatch, so that the white pixels there come from its caption alone.
  for (int y = 40; y < 70; ++y) {
    for (int x = 0; x < 100; ++x) {
      normal.setPixel(x, y, 0xFF404040);
    }
  }
  folder_.WriteLooks(200, 120);
  // Written after the plain looks, so this is the normal picture the surface loads.
  folder_.WriteImage("normal.bmp", normal);
  folder_.WriteSkin("s.ini", {"W,10,10,20,20", "G,0,40,100,30"});
  SkinSurface skin(folder_.Path(), "s.ini", 0, 0, nullptr, nullptr, nullptr);
  skin.MakeSwatch("W");
  skin.SetFillColor("W", 0x332211);
  // The fill colour has red in its lowest byte: 0x332211 becomes pixel 0x112233.
  EXPECT_EQ(skin.Buffer().pixel(20, 20), 0xFF112233);
  EXPECT_EQ(skin.Buffer().pixel(12, 12), 0xFFFAFAF9);
  EXPECT_EQ(skin.Buffer().pixel(30, 30), kWhite) << "outside the swatch";

  skin.MakeSwatch("G");
  skin.SetTextStyle("G", "MMMM", kSkinAlignCentre, 14, 0xFFFFFF, kSkinStyleBold, false, false);
  skin.SetFillColor("G", 0x00FF00);
  // Smoothed glyph edges blend with the grey and match neither colour. The solid inner parts of
  // the letters are what gets counted, and none of them may stay white.
  int filled = 0, white = 0;
  for (int y = 40; y < 70; ++y) {
    for (int x = 0; x < 100; ++x) {
      filled += skin.Buffer().pixel(x, y) == 0xFF00FF00;
      white += skin.Buffer().pixel(x, y) == kWhite;
    }
  }
  EXPECT_GT(filled, 20);
  EXPECT_EQ(white, 0);
}

// Bounds of the pixels that differ from the background inside an area.
QRect Ink(const QImage& image, const QRect& area, QRgb background) {
  // Starts as a null rectangle, which a union ignores, so an area without ink comes back empty.
  // The area has to lie inside the image.
  QRect ink;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (image.pixel(x, y) != background) {
        ink |= QRect(x, y, 1, 1);
      }
    }
  }
  return ink;
}

TEST_F(SkinRender, CaptionLayouts) {
  auto skin = Load({"C,20,20,160,30", "L,20,60,160,20", "R,20,90,160,20", "S,0,0,30,16"});
  skin->SetCaption("C", "Centred");
  // Searched a little beyond the element, so text that spills out of it would move the bounds.
  const QRect centred = Ink(skin->Buffer(), QRect(0, 15, 200, 40), kNormal);
  ASSERT_FALSE(centred.isEmpty());
  EXPECT_NEAR(centred.center().x(), 100, 3);
  EXPECT_NEAR(centred.center().y(), 35, 4);

  skin->SetTextStyle("L", "Left", kSkinAlignLeft, 10, 0xFFFFFF, 0, false, false);
  // SetTextStyle does not repaint, and SetCaption skips a text that is already set. The added mark
  // makes the caption differ, so it gets drawn.
  skin->SetCaption("L", "Left!");
  const QRect left = Ink(skin->Buffer(), QRect(0, 60, 200, 20), kNormal);
  ASSERT_FALSE(left.isEmpty());
  // The element starts at 20, so the text is set in by a few pixels; on the right it ends as far
  // before 180. The ranges leave room for differences between fonts.
  EXPECT_GE(left.left(), 24);
  EXPECT_LE(left.left(), 27);

  skin->SetTextStyle("R", "Right", kSkinAlignRight, 10, -1, 0, false, false);
  const QRect right = Ink(skin->Buffer(), QRect(0, 90, 200, 20), kNormal);
  EXPECT_TRUE(right.isEmpty()) << "SetTextStyle does not repaint";
  skin->SetCaption("R", "Right.");
  const QRect right2 = Ink(skin->Buffer(), QRect(0, 90, 200, 20), kNormal);
  EXPECT_LE(right2.right(), 176);
  EXPECT_GE(right2.right(), 172);

  skin->SetCaption("S", "A caption much too long for thirty pixels");
  const QRect elided = Ink(skin->Buffer(), QRect(0, 0, 200, 17), kNormal);
  EXPECT_LE(elided.right(), 30) << "the end is cut with an ellipsis";
}

TEST_F(SkinRender, WordWrappedBlockIsCentredByItsMeasuredHeight) {
  auto skin = Load({"W,20,10,60,100", "One,100,10,60,100"});
  // The caption starts empty, so that the SetCaption after it is a change and paints with the new
  // style.
  skin->SetTextStyle("W", "", kSkinAlignCentre, 10, -1, 0, false, true);
  skin->SetCaption("W", "word wrapped caption text");
  skin->SetTextStyle("One", "", kSkinAlignCentre, 10, -1, 0, false, true);
  skin->SetCaption("One", "word");
  const QRect block = Ink(skin->Buffer(), QRect(20, 10, 60, 100), kNormal);
  const QRect line = Ink(skin->Buffer(), QRect(100, 10, 60, 100), kNormal);
  ASSERT_FALSE(block.isEmpty());
  EXPECT_GT(block.height(), 2 * line.height()) << "several lines";
  EXPECT_LE(block.width(), 62);
  // The middle of the element is 10 + 100 / 2 = 60; a block centred by the height of one line
  // would sit lower.
  EXPECT_NEAR(block.center().y(), 60, 4);
}

TEST_F(SkinRender, SetCaptionWithTheSameTextDoesNotRepaint) {
  auto skin = Load({"E,10,10,60,20"});
  skin->SetCaption("E", "Same");
  // A QImage gets a new cache key when its pixels are changed, so an equal key shows that the
  // picture was left alone.
  const qint64 shown = image_.Picture().cacheKey();
  skin->SetCaption("E", "Same");
  EXPECT_EQ(image_.Picture().cacheKey(), shown);
  EXPECT_FALSE(skin->Dirty());
  skin->SetCaption("E", "Other");
  EXPECT_NE(image_.Picture().cacheKey(), shown);
}

TEST_F(SkinRender, HiddenElementKeepsItsLastDrawingAndIsNotHit) {
  auto skin = Load({"E,10,10,20,20"});
  // Painted as disabled while still visible; hiding does not erase it, so this is the drawing that
  // must remain.
  skin->SetEnabled("E", false);
  skin->SetVisible("E", false);
  EXPECT_EQ(At(*skin, 20, 20), kDisable);
  skin->SetEnabled("E", true);
  EXPECT_EQ(At(*skin, 20, 20), kDisable) << "not repainted while hidden";
  skin->ProcessPointer(20, 20, true, true);
  skin->ProcessPointer(20, 20, false, true);
  EXPECT_TRUE(clicks_.empty());
  EXPECT_TRUE(skin->Dragging() == false);
}

TEST_F(SkinRender, RadioGroupsAndIndependentChecks) {
  auto skin = Load({"A,0,0,10,10", "B,20,0,10,10", "C,40,0,10,10", "I,60,0,10,10"});
  skin->MakeChecks({"A", "B"}, 2);
  skin->MakeCheck("C", 3);
  skin->MakeCheck("I", -1);
  skin->SetCheckedList({"A", "C", "I"}, true);
  skin->SetChecked("A", false);
  EXPECT_TRUE(skin->IsChecked("A")) << "a radio is unchecked only by its neighbour";
  skin->SetChecked("B", true);
  EXPECT_FALSE(skin->IsChecked("A"));
  // Losing the check has to reset the pressed state too and repaint A, not just clear the flag.
  EXPECT_FALSE(skin->FindButton("A")->Main.Pressed);
  EXPECT_EQ(At(*skin, 5, 5), kNormal);
  EXPECT_EQ(At(*skin, 25, 5), kDown);
  EXPECT_TRUE(skin->IsChecked("C")) << "other groups are left alone";
  skin->SetChecked("I", false);
  EXPECT_FALSE(skin->IsChecked("I"));
  {
    SkinLogCapture log;  // a debug build tells of the miss
    EXPECT_FALSE(skin->IsChecked("missing"));
  }
}

TEST_F(SkinRender, TextStylesKeepColoursGivenAsNegative) {
  auto skin = Load({"E,10,10,60,20"});
  const SkinColour initial = skin->FindButton("E")->NormalStyle.Color;
  // The three styles are size, colour and font style for normal, over and down. The first flag
  // after them turns the element into a label, which leaves it disabled; the second switches on
  // word wrap.
  skin->SetTextStyles("E", "t", kSkinAlignLeft, {12, 0xFFFFFF, kSkinStyleBold}, {11, -1, 0},
                      {9, 0x1CA8CC, kSkinStyleItalic}, true, true, SkinRect{40, 10, 70, 30});
  const SkinElement& e = *skin->FindButton("E");
  EXPECT_EQ(e.NormalStyle.Color, 0xFFFFFFu);
  EXPECT_EQ(e.OverStyle.Color, initial);
  EXPECT_EQ(e.OverStyle.Size, 11);
  EXPECT_EQ(e.DownStyle.Style, kSkinStyleItalic);
  EXPECT_EQ(e.TextRect, (SkinRect{40, 10, 70, 30}));
  EXPECT_FALSE(e.Enabled);
  EXPECT_TRUE(e.WordWrap);
  EXPECT_EQ(e.Caption, "t");
  skin->SetTextStyle("E", "u", kSkinAlignCentre, 10, -1, 0, false, false, SkinRect{5, 5, 5, 9});
  EXPECT_EQ(e.TextRect, (SkinRect{40, 10, 70, 30})) << "a rectangle of width 0 is not taken";
}

TEST_F(SkinRender, LinkedElementMirrorsTheOwnersLookWithItsOwnCaption) {
  auto skin = Load({"Btn1,10,10,40,20", "BtnExt1,100,10,40,20"});
  // Hidden first, to show that linking makes the element visible again.
  skin->SetVisible("BtnExt1", false);
  skin->LinkButton("Btn1", "BtnExt1");
  {
    SkinLogCapture log;  // a debug build tells of the miss
    // A link to an unknown element must leave the one made before it in place, which the next
    // checks confirm.
    skin->LinkButton("Btn1", "missing");
  }
  const SkinElement& owner = *skin->FindButton("Btn1");
  EXPECT_EQ(owner.LinkRect, (SkinRect{100, 10, 140, 30}));
  EXPECT_EQ(owner.LinkName, "BtnExt1");
  EXPECT_TRUE(skin->FindButton("BtnExt1")->Visible);
  skin->SetTextStyle("BtnExt1", "Ext", kSkinAlignCentre, 10, 0xFFFFFF, 0, false, false);
  // Just the owner is hovered. The point 101, 11 in the corner of the linked element, clear of its
  // caption, changes with it.
  skin->ProcessPointer(20, 20, false, true);
  EXPECT_EQ(At(*skin, 20, 20), kOver);
  EXPECT_EQ(At(*skin, 101, 11), kOver);
  const QRect ink = Ink(skin->Buffer(), QRect(100, 10, 40, 20), kOver);
  EXPECT_FALSE(ink.isEmpty()) << "the linked caption is drawn in the owner's style";
}

TEST(SkinCover, ASurfaceCoveredByAnotherLetsItsBufferGoAndComesBackInItsState) {
  SkinFolder folder;
  folder.WriteLooks(200, 120);
  folder.WriteSkin("s.ini", {"E,10,10,20,20", "F,40,10,20,20", "G,70,10,60,20"});
  QWidget host;
  // The host widget owns the controls and deletes them. The surfaces are declared after it, so
  // they go first.
  auto* firstImage = new SkinImageControl(&host);
  auto* secondImage = new SkinImageControl(&host);
  auto* elsewhereImage = new SkinImageControl(&host);
  SkinSurface first(folder.Path(), "s.ini", 5, 5, &host, firstImage, nullptr);
  SkinSurface second(folder.Path(), "s.ini", 5, 5, &host, secondImage, nullptr);
  // One pixel further right than the others, so the column at x = 5 of a surface below it stays
  // uncovered.
  SkinSurface elsewhere(folder.Path(), "s.ini", 6, 5, &host, elsewhereImage, nullptr);
  second.BringToFront();
  EXPECT_TRUE(first.Covered());
  EXPECT_TRUE(first.Buffer().isNull());
  EXPECT_TRUE(firstImage->Picture().isNull());
  EXPECT_EQ(firstImage->size(), QSize(200, 120)) << "the covered control keeps its place";
  EXPECT_FALSE(elsewhere.Covered()) << "not under the other one whole";
  EXPECT_FALSE(second.Covered());
  // Changes while covered are kept and drawn when it comes back.
  first.MakeCheck("E", -1);
  first.SetChecked("E", true);
  first.SetEnabled("F", false);
  first.SetTextStyle("G", "caption", kSkinAlignCentre, 10, 0xFFFFFF, 0, false, false);
  first.BringToFront();
  EXPECT_TRUE(second.Covered());
  ASSERT_FALSE(first.Covered());
  EXPECT_EQ(first.Buffer().pixel(20, 20), kDown);
  EXPECT_EQ(first.Buffer().pixel(50, 20), kDisable);
  EXPECT_EQ(first.Buffer().pixel(150, 100), kNormal);
  EXPECT_FALSE(Ink(first.Buffer(), QRect(70, 10, 60, 20), kNormal).isEmpty());
  EXPECT_EQ(firstImage->Picture().pixel(20, 20), kDown);
  // A surface whose looks were trimmed to its visible elements cannot make
  // its buffer again, so it keeps it.
  second.ForgetHiddenLooks();
  // The surface named first is already on top, so another one is raised before it to make the next
  // call change the order.
  elsewhere.BringToFront();
  first.BringToFront();
  EXPECT_FALSE(second.Covered());
  EXPECT_FALSE(second.Buffer().isNull());
}

TEST(SkinWindowShape, MaskCentringAndRemoval) {
  SkinFolder folder;
  folder.WriteLooks(4, 2);
  // White at 1, 0 and 2, 1 is cut out of the window; the region expected below is made of the
  // black pixels row by row.
  folder.WriteBytes("mask.bmp", MakeBitmap(4, 2, 24, {0, 0xFFFFFF, 0, 0, 0, 0, 0xFFFFFF, 0}));
  folder.WriteSkin("s.ini", {});
  QWidget host;
  auto* image = new SkinImageControl(&host);
  SkinSurface skin(folder.Path(), "s.ini", 0, 0, &host, image, nullptr);
  // The numbers are left, top, right and bottom. The place is 100 + (100 - 4) / 2 = 148 and 50 +
  // (101 - 2) / 2 = 99, with the half cut off.
  skin.ApplyWindowShape(100, 50, 200, 151, 0xFFFFFF);
  EXPECT_EQ(host.size(), QSize(4, 2));
  EXPECT_EQ(host.pos(), QPoint(148, 99));
  const QRegion expected =
      QRegion(0, 0, 1, 1) + QRegion(2, 0, 2, 1) + QRegion(0, 1, 2, 1) + QRegion(3, 1, 1, 1);
  EXPECT_TRUE(host.mask().xored(expected).isEmpty());

  // Cuts away everything. Qt takes an empty region as no mask at all, so the window needs a region
  // that is not empty but lies outside it.
  folder.WriteBytes("mask.bmp", MakeBitmap(2, 1, 24, {0xFFFFFF, 0xFFFFFF}));
  skin.ApplyWindowShape(0, 0, 0, 0, 0xFFFFFF);
  EXPECT_EQ(host.pos(), QPoint(148, 99)) << "an empty rectangle keeps the place";
  EXPECT_FALSE(host.mask().isEmpty());
  EXPECT_TRUE(host.mask().intersected(host.rect()).isEmpty()) << "nothing of the window shows";

  // A mask that cannot be read must also remove the one set before, or the window would stay
  // invisible.
  folder.WriteText("mask.bmp", "not a bitmap");
  skin.ApplyWindowShape(0, 0, 0, 0, 0xFFFFFF);
  EXPECT_TRUE(host.mask().isEmpty()) << "full rectangle";
}

}  // namespace
}  // namespace vermio
