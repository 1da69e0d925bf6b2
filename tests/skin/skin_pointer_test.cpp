/*
 * Drives a skin surface with pointer events and checks which elements report an activation, how
 * they are painted and what stays captured. Most tests feed ProcessPointer() with a position, the
 * button state and whether the window is in front; the surface derives presses and releases from
 * the change between calls, so the order of events matters. Activations arrive through a callback
 * that records element names. Later tests put the surface in a host widget to check window
 * dragging, the poll that notices a departed cursor, and HandleMouse(), which takes events by
 * kind.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "skin/skin_surface.h"
#include "skin_test_folder.h"

namespace vermio {
namespace {

using namespace skin_test;

// Surface 200 x 120. Right and bottom edges count as inside for hits.
const std::vector<std::string> kElements = {
    "Push,10,10,30,20",     // 10..40 x 10..30
    "Check,50,10,20,20",    // 50..70
    "RadioA,80,10,20,20",   // 80..100, group 0
    "RadioB,110,10,20,20",  // 110..130, group 0
    "Off,10,40,30,20",      // disabled
    "Spin,50,40,40,21",     // up 75..90 x 40..50, down 75..90 x 51..61
    "Slider,0,70,100,20",   // 0 ... 8, thumb 12 x 10 along the top
    "OverA,140,10,30,30",   // 140..170 x 10..40
    "OverB,150,20,30,30",   // 150..180 x 20..50
};

class SkinPointer : public ::testing::Test {
 protected:
  void SetUp() override { Build(); }

  // Makes a fresh surface, so that no press, check mark or value survives from earlier events. It
  // does not empty clicks_; a test that rebuilds has to clear that itself.
  void Build() {
    folder_.WriteLooks(200, 120);
    // The slider takes its thumb from this image, 12 x 10 pixels, so it must be in the folder
    // before MakeSlider() runs. Without it the thumb is empty, as a test below shows.
    folder_.WriteImage("scroll_arrow_up.bmp", SkinFolder::Solid(12, 10, 0xFF0000FF));
    folder_.WriteSkin("s.ini", kElements);
    skin_ = std::make_unique<SkinSurface>(
        folder_.Path(), "s.ini", 0, 0, nullptr, nullptr,
        [this](SkinSurface&, SkinElement& b) { clicks_.push_back(b.Name); });
    // With -1 the check belongs to no group and toggles on each click. The two radios share group
    // 0, where clicking the one already checked does nothing.
    skin_->MakeCheck("Check", -1);
    skin_->MakeChecks({"RadioA", "RadioB"}, 0);
    skin_->SetEnabled("Off", false);
    // Range 0 to 255, starting at the maximum, so a first click on the up part has no effect and
    // reports nothing.
    skin_->MakeSpin("Spin", 0, 255, 255, true, "");
    skin_->MakeSlider("Slider", 0, 8, 0, false, true, false);
  }

  // One event in front (foreground) unless said otherwise.
  void Move(int x, int y, bool down, bool fg = true) { skin_->ProcessPointer(x, y, down, fg); }
  void Click(int x, int y) {
    Move(x, y, false);
    Move(x, y, true);
    Move(x, y, false);
  }
  // Dereferences without a check, so the name must be one from kElements. The result belongs to
  // the current surface; do not keep it across Build().
  const SkinElement& B(const char* name) { return *skin_->FindButton(name); }

  SkinFolder folder_;
  std::unique_ptr<SkinSurface> skin_;
  std::vector<QString> clicks_;
};

// The foreground flag defaults to true, so the rows below name it just where the window is behind
// another.
struct Event {
  int x, y;
  bool down;
  bool fg = true;
};

struct Gesture {
  const char* what;
  std::vector<Event> events;
  std::vector<QString> clicks;
};

TEST_F(SkinPointer, Gestures) {
  // A click needs press and release on the same enabled element; what happens in between does not
  // matter, so leaving and coming back still counts. In the overlap row both (160, 30) and (165,
  // 35) lie in OverA and OverB, and only OverA reports.
  const Gesture gestures[] = {
      {"push click", {{20, 20, true}, {20, 20, false}}, {"Push"}},
      {"off and back", {{20, 20, true}, {5, 5, true}, {20, 20, true}, {20, 20, false}}, {"Push"}},
      {"released outside", {{20, 20, true}, {5, 5, true}, {5, 5, false}}, {}},
      {"released on another element", {{20, 20, true}, {60, 20, true}, {60, 20, false}}, {}},
      {"edges are inside", {{40, 30, true}, {40, 30, false}}, {"Push"}},
      {"disabled takes the press but not the click", {{20, 50, true}, {20, 50, false}}, {}},
      {"window behind", {{20, 20, true, false}, {20, 20, false, false}}, {}},
      {"independent check toggles each time",
       {{60, 20, true}, {60, 20, false}, {60, 20, true}, {60, 20, false}},
       {"Check", "Check"}},
      {"checked radio does not activate",
       {{90, 20, true},
        {90, 20, false},
        {90, 20, true},
        {90, 20, false},
        {120, 20, true},
        {120, 20, false}},
       {"RadioA", "RadioB"}},
      {"spin up at its maximum", {{80, 45, true}, {80, 45, false}}, {}},
      {"spin down", {{80, 55, true}, {80, 55, false}}, {"Spin"}},
      {"spin text part", {{60, 50, true}, {60, 50, false}}, {}},
      {"overlap goes to the first",
       {{160, 30, true}, {165, 35, true}, {160, 30, false}},
       {"OverA"}},
  };
  for (const Gesture& g : gestures) {
    SCOPED_TRACE(g.what);
    Build();
    clicks_.clear();
    for (const Event& e : g.events) {
      Move(e.x, e.y, e.down, e.fg);
    }
    EXPECT_EQ(clicks_, g.clicks);
    // Every gesture ends with the button up, so whatever its outcome neither a drag nor a capture
    // may remain.
    EXPECT_FALSE(skin_->Dragging());
    EXPECT_EQ(skin_->Captured(), nullptr);
  }
}

TEST_F(SkinPointer, StatesAlongAPressMovedOffAndBack) {
  Move(20, 20, false);
  EXPECT_TRUE(B("Push").Main.Hover);
  Move(20, 20, true);
  EXPECT_TRUE(B("Push").Main.Pressed && B("Push").Main.Armed);
  EXPECT_EQ(skin_->Captured(), &B("Push"));
  // (60, 20) lies on Check, but Push holds the pointer. Push loses its pressed look and stays
  // armed, which is what lets it become pressed again on return.
  Move(60, 20, true);
  EXPECT_FALSE(B("Push").Main.Pressed || B("Push").Main.Hover);
  EXPECT_TRUE(B("Push").Main.Armed);
  EXPECT_FALSE(B("Check").Main.Hover) << "only the captured element is evaluated";
  EXPECT_EQ(skin_->Buffer().pixel(20, 20), kNormal);
  Move(20, 20, true);
  EXPECT_EQ(skin_->Buffer().pixel(20, 20), kDown);
}

TEST_F(SkinPointer, ActivationWithTheButtonUpClearsEveryHover) {
  Move(20, 20, true);
  Move(20, 20, false);
  EXPECT_EQ(clicks_, std::vector<QString>{"Push"});
  // The pointer is still over Push here, yet the click has cleared the hover and stopped the poll.
  // The next move, even by one pixel, brings both back.
  EXPECT_FALSE(B("Push").Main.Hover);
  EXPECT_EQ(skin_->Buffer().pixel(20, 20), kNormal);
  EXPECT_FALSE(skin_->LeavePollActive());
  Move(21, 20, false);
  EXPECT_EQ(skin_->Buffer().pixel(20, 20), kOver);
  EXPECT_TRUE(skin_->LeavePollActive()) << "hover without press keeps the poll";
}

TEST_F(SkinPointer, DisabledElementCapturesInsteadOfDragging) {
  // A press on empty surface would start a window drag; a disabled element takes the press itself,
  // so clicking a greyed button does not move the window.
  Move(20, 50, true);
  EXPECT_EQ(skin_->Captured(), &B("Off"));
  EXPECT_FALSE(skin_->Dragging());
}

TEST_F(SkinPointer, SpinStepsWithinItsRange) {
  Click(80, 55);
  EXPECT_EQ(B("Spin").SpinValue, 254);
  EXPECT_EQ(B("Spin").Caption, "254");
  Click(80, 45);
  EXPECT_EQ(B("Spin").SpinValue, 255);
  // Now starts at 0 without showing numbers. The down click cannot go below 0 and is silent, the
  // up click steps to 1, so the three recorded clicks are 254, 255 and this last step.
  skin_->MakeSpin("Spin", 0, 255, 0, false, "name");
  Click(80, 55);
  EXPECT_EQ(B("Spin").SpinValue, 0);
  Click(80, 45);
  EXPECT_EQ(B("Spin").Caption, "") << "a step without numbers empties the caption";
  EXPECT_EQ(clicks_, (std::vector<QString>{"Spin", "Spin", "Spin"}));
}

TEST_F(SkinPointer, SliderTrackClicks) {
  struct Case {
    int x;
    int value;
    bool activates;
  };
  // 0 ... 8 over 100 pixels: m = distance * 0.08 + 0.5, truncated.
  const Case cases[] = {
      {50, 4, true}, {100, 8, true}, {98, 8, false}, {30, 2, true}, {36, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    clicks_.clear();
    // y = 85 is inside the track, 70..90, but below the thumb, 70..80, so this is a track click
    // and not the start of a thumb drag.
    Click(c.x, 85);
    EXPECT_EQ(B("Slider").SliderPos, c.value);
    EXPECT_EQ(clicks_.size(), c.activates ? 1u : 0u);
  }
  Click(50, 85);
  // The thumb has 100 - 12 = 88 pixels of travel for 8 steps, 11 per step, so value 4 puts its
  // left edge at 44.
  EXPECT_EQ(B("Slider").Thumb.Rect, (SkinRect{44, 70, 56, 80}));
}

TEST_F(SkinPointer, ReversedAndVerticalSliderValues) {
  skin_->MakeSlider("Slider", 0, 10, 0, true, true, false);
  Click(0, 85);
  // Distance 0 gives 0.5, cut to 0, and the reversed slider counts that from the other end of its
  // range: 10.
  EXPECT_EQ(B("Slider").SliderPos, 10);
  folder_.WriteSkin("v.ini", {"V,10,10,20,100"});
  SkinSurface vertical(folder_.Path(), "v.ini", 0, 0, nullptr, nullptr, nullptr);
  vertical.MakeSlider("V", 0, 8, 0, false, false, false);
  vertical.ProcessPointer(20, 60, true, true);
  vertical.ProcessPointer(20, 60, false, true);
  // The track spans y 10..110, so a press at 60 is 50 pixels above the bottom: 50 * 0.08 + 0.5 =
  // 4.5, cut to 4.
  EXPECT_EQ(vertical.FindButton("V")->SliderPos, 4) << "counted up from the bottom";
}

TEST_F(SkinPointer, ThumbDragActivatesOncePerValueAndSnapsOnRelease) {
  Move(6, 75, true);  // on the thumb at value 0
  EXPECT_EQ(B("Slider").CapturedPart, &B("Slider").Thumb);
  Move(30, 75, true);  // 30 * 0.08 + 0.5 = 2.9
  EXPECT_EQ(B("Slider").SliderPos, 2);
  // During the drag the left edge is the pointer minus 6, here 30 - 6 = 24, and not the 22 that
  // value 2 would give at 11 pixels per step.
  EXPECT_EQ(B("Slider").Thumb.Rect.Left, 24) << "the thumb follows the pointer";
  Move(32, 75, true);   // 3.06
  Move(33, 75, true);   // 3.14: same value
  Move(33, 200, true);  // off the track: the value still follows the axis
  EXPECT_EQ(clicks_, (std::vector<QString>{"Slider", "Slider"}));
  EXPECT_EQ(B("Slider").Thumb.Rect.Left, 27);
  Move(-40, 75, true);
  EXPECT_EQ(B("Slider").Thumb.Rect.Left, 0) << "kept inside the track";
  EXPECT_EQ(B("Slider").SliderPos, 0);
  Move(33, 75, true);
  Move(33, 75, false);
  // Four activations in all: values 2 and 3, then 0 at the far left, then 3 again. The release
  // moves the thumb from 27 to its resting place at 33 without reporting once more.
  EXPECT_EQ(clicks_.size(), 4u);
  EXPECT_EQ(B("Slider").SliderPos, 3);
  EXPECT_EQ(B("Slider").Thumb.Rect.Left, 33) << "3 * 11 on release";
  EXPECT_EQ(B("Slider").CapturedPart, nullptr);
  EXPECT_EQ(skin_->Captured(), nullptr);
}

TEST_F(SkinPointer, SliderWithoutArrowImageTakesTrackClicks) {
  // A separate folder, because the fixture's own one contains the arrow image.
  SkinFolder bare;
  bare.WriteLooks(120, 40);
  bare.WriteSkin("n.ini", {"H,0,0,100,20"});
  SkinSurface skin(bare.Path(), "n.ini", 0, 0, nullptr, nullptr, nullptr);
  skin.MakeSlider("H", 0, 8, 0, false, true, false);
  EXPECT_TRUE(skin.FindButton("H")->Thumb.Rect.Empty());
  skin.ProcessPointer(50, 10, true, true);
  skin.ProcessPointer(50, 10, false, true);
  EXPECT_EQ(skin.FindButton("H")->SliderPos, 4);
}

TEST(SkinWindowDrag, BarePressMovesTheHostWithTheCursor) {
  SkinFolder folder;
  folder.WriteLooks(100, 60);
  folder.WriteSkin("s.ini", {"E,10,10,20,20"});
  QWidget host;
  host.move(300, 200);
  auto* image = new SkinImageControl(&host);
  // `skin` is declared after `host`, so it is destroyed first, while the host and the image
  // control it points to still exist.
  SkinSurface skin(folder.Path(), "s.ini", 0, 0, &host, image, nullptr);
  QPoint cursor(500, 500);
  // The drag follows this reader instead of the real mouse. The host moves by the cursor's change,
  // (15, -7), from (300, 200) to (315, 193).
  skin.SetCursorReader([&cursor] { return cursor; });

  skin.ProcessPointer(80, 50, true, false);
  EXPECT_FALSE(skin.Dragging()) << "another window in front";
  skin.ProcessPointer(80, 50, true, true);
  EXPECT_TRUE(skin.Dragging());
  cursor += QPoint(15, -7);
  skin.ProcessPointer(95, 43, true, true);
  EXPECT_EQ(host.pos(), QPoint(315, 193));
  // The event position changes but the cursor reader does not, so the host stays where it is.
  skin.ProcessPointer(20, 20, true, true);  // over an element while dragging: still a drag
  EXPECT_FALSE(skin.FindButton("E")->Main.Hover);
  skin.ProcessPointer(20, 20, false, true);
  EXPECT_FALSE(skin.Dragging());
  EXPECT_EQ(host.pos(), QPoint(315, 193));
}

TEST(SkinLeavePoll, HoverClearsAfterThePointerLeftWithoutAnEvent) {
  SkinFolder folder;
  folder.WriteLooks(100, 60);
  folder.WriteSkin("s.ini", {"E,10,10,20,20"});
  QWidget host;
  host.setGeometry(50, 50, 200, 100);
  auto* image = new SkinImageControl(&host);
  SkinSurface skin(folder.Path(), "s.ini", 0, 0, &host, image, nullptr);
  host.show();
  // The surface covers 100 x 60 of the 200 x 100 host, and the cursor is read in screen
  // coordinates, hence the mapping.
  QPoint cursor = host.mapToGlobal(QPoint(20, 20));
  skin.SetCursorReader([&cursor] { return cursor; });

  skin.ProcessPointer(20, 20, false, true);
  ASSERT_TRUE(skin.LeavePollActive());
  QEventLoop loop;
  // Runs the event loop for 250 ms so that the poll can act. The first wait must leave the hover
  // alone; the second, after the cursor was moved without sending an event, must clear it.
  QTimer::singleShot(250, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_TRUE(skin.FindButton("E")->Main.Hover) << "the cursor is still over the surface";
  EXPECT_TRUE(skin.LeavePollActive());

  cursor = host.mapToGlobal(QPoint(150, 80));  // inside the host, off the image control
  QTimer::singleShot(250, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_FALSE(skin.FindButton("E")->Main.Hover);
  EXPECT_EQ(image->Picture().pixel(20, 20), kNormal);
  EXPECT_FALSE(skin.LeavePollActive());
}

// Pointer events as the window system delivers them. The host window below is
// never active: activation follows a click asynchronously (or not at all).
TEST(SkinPointerEvents, APressCountsBeforeItsWindowIsActive) {
  SkinFolder folder;
  folder.WriteLooks(100, 60);
  folder.WriteSkin("s.ini", {"E,10,10,20,20"});
  QWidget host;
  auto* image = new SkinImageControl(&host);
  std::vector<QString> clicks;
  SkinSurface skin(folder.Path(), "s.ini", 0, 0, &host, image,
                   [&clicks](SkinSurface&, SkinElement& b) { clicks.push_back(b.Name); });
  // The host is not shown, so it cannot be the active window; the test depends on that.
  ASSERT_FALSE(host.isActiveWindow());

  skin.HandleMouse({20, 20, SkinPointerKind::Move, false});
  EXPECT_FALSE(skin.FindButton("E")->Main.Hover) << "no hover over a window in the background";
  // Unlike a hover, a press is accepted from an inactive window, and the element stays captured
  // until the release even though the window has not become active.
  skin.HandleMouse({20, 20, SkinPointerKind::Press, true});
  EXPECT_TRUE(skin.FindButton("E")->Main.Pressed);
  skin.HandleMouse({22, 21, SkinPointerKind::Move, true});
  skin.HandleMouse({22, 21, SkinPointerKind::Release, false});
  EXPECT_EQ(clicks, std::vector<QString>{"E"}) << "the first click counts";

  skin.HandleMouse({20, 20, SkinPointerKind::Press, false});  // another button
  skin.HandleMouse({20, 20, SkinPointerKind::Release, false});
  EXPECT_EQ(clicks.size(), 1u);
}

TEST(SkinPointerEvents, LeavingClearsTheHoverUnlessAnElementHoldsThePointer) {
  SkinFolder folder;
  folder.WriteLooks(100, 60);
  folder.WriteSkin("s.ini", {"E,10,10,20,20"});
  QWidget host;
  auto* image = new SkinImageControl(&host);
  SkinSurface skin(folder.Path(), "s.ini", 0, 0, &host, image, nullptr);
  // With the poll switched off, the Leave event alone has to clear the hover.
  skin.SetLeavePollAllowed(false);

  skin.ProcessPointer(20, 20, false, true);
  ASSERT_TRUE(skin.FindButton("E")->Main.Hover);
  EXPECT_FALSE(skin.LeavePollActive()) << "no poll where the cursor cannot be read";
  QEvent leave(QEvent::Leave);
  // sendEvent() delivers at once, so the result can be checked without running an event loop.
  QCoreApplication::sendEvent(image, &leave);
  EXPECT_FALSE(skin.FindButton("E")->Main.Hover);
  EXPECT_EQ(image->Picture().pixel(20, 20), kNormal);

  skin.HandleMouse({20, 20, SkinPointerKind::Press, true});
  // While E holds the pointer, Leave must not disarm it; otherwise a press dragged out of the
  // surface and back could no longer finish as a click.
  skin.HandleMouse({0, 0, SkinPointerKind::Leave, false});
  EXPECT_TRUE(skin.FindButton("E")->Main.Armed) << "a press goes on outside the surface";
}

}  // namespace
}  // namespace vermio
