// The keyboard on skinned surfaces: the order Tab goes in (within a surface,
// and through a window of surfaces and standard controls), what keys do to
// each kind of element, the focus ring, and the keys of a skinned dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "skin/names/dialog_names.h"
#include "skin/skin_focus.h"
#include "skin/skin_message_dialog.h"
#include "skin/skin_surface.h"
#include "skin_test_folder.h"

namespace vermio {
namespace {

using namespace skin_test;

// A description file with the four looks (named with the prefix), the
// element lines and, when given, the keyboard's order.
std::string Description(const std::vector<std::string>& elements,
                        const std::vector<std::string>& tabOrder = {},
                        const std::string& looks = "") {
  // The prefix goes before each look's file name, so page_ gives Normal=page_normal.bmp; two
  // descriptions in one folder can then have pictures of different sizes.
  std::string text = "[SCREEN]\r\nNormal=" + looks + "normal.bmp\r\nOver=" + looks +
                     "over.bmp\r\nDown=" + looks + "down.bmp\r\nDisable=" + looks +
                     "disable.bmp\r\n[BUTTONPOS]\r\n";
  // Runs on through both sections, so keys do not repeat: two elements and one order entry become
  // b1, b2 and t3.
  int key = 0;
  for (const std::string& element : elements) {
    text += "b" + std::to_string(++key) + "=" + element + "\r\n";
  }
  // Without an order the section is left out altogether, and the surface has to fall back on
  // reading order.
  if (!tabOrder.empty()) {
    text += "[TABORDER]\r\n";
    for (const std::string& name : tabOrder) {
      text += "t" + std::to_string(++key) + "=" + name + "\r\n";
    }
  }
  return text;
}

std::vector<std::string> Names(const std::vector<SkinElement*>& elements) {
  std::vector<std::string> names;
  for (const SkinElement* element : elements) {
    names.push_back(element->Name.toStdString());
  }
  return names;
}

// sendEvent delivers at once, so both events have been handled on return and can live on the
// stack. The release goes to the same widget even if the press moved the focus.
void Press(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  QApplication::sendEvent(widget, &release);
}

// The second pass picks up events that were posted while the first was being handled, such as a
// repaint asked for by a focus change.
void Pump() {
  QApplication::processEvents();
  QApplication::processEvents();
}

TEST(ReadingOrder, RowsByTopThenLeft) {
  struct Case {
    const char* what;
    std::vector<QRect> rects;
    // Indexes into rects, in the order they are to be visited.
    std::vector<std::size_t> order;
  };
  // In the first case tops 0 and 2 share a row, where left 0 comes before left 100, giving 1, 0;
  // tops 40 and 41 make the next row, giving 3, 2. A row's middle is that of its first element:
  // for top 0 and height 20 it is 10, so top 9 still belongs and top 10 does not.
  const std::vector<Case> cases = {
      {"two rows, each right to left in the file",
       {{100, 0, 20, 20}, {0, 2, 20, 20}, {50, 40, 20, 20}, {0, 41, 20, 20}},
       {1, 0, 3, 2}},
      {"a top lower than the row's middle starts a new row",
       {{0, 0, 20, 20}, {50, 9, 20, 20}, {100, 10, 20, 20}},
       {0, 1, 2}},
      {"a tall element takes what starts beside its upper half into its row",
       {{0, 0, 20, 100}, {50, 30, 20, 20}, {50, 60, 20, 20}},
       {0, 1, 2}},
      {"the same place keeps the file's order", {{0, 0, 10, 10}, {0, 0, 10, 10}}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadingOrder(c.rects), c.order);
  }
  // The skin's order goes first; what it does not list follows by reading.
  EXPECT_EQ(SurfaceOrder({"c", "a"}, {{QRect(0, 0, 5, 5), "a"},
                                      {QRect(9, 0, 5, 5), "b"},
                                      {QRect(0, 9, 5, 5), "c"},
                                      {QRect(5, 0, 5, 5), ""}}),
            (std::vector<std::size_t>{2, 0, 3, 1}));
}

// A window of 300 x 200 with one surface of the same size.
class SkinKeyboard : public ::testing::Test {
 protected:
  // May be called again within a test: the description is rewritten and window, image control and
  // surface are replaced, so whatever was set on the old elements has to be set again. clicks_ is
  // left as it is.
  void Build(const std::vector<std::string>& elements, const std::vector<std::string>& order = {}) {
    folder_.WriteLooks(300, 200);
    folder_.WriteText("k.ini", Description(elements, order));
    window_ = std::make_unique<QWidget>();
    window_->resize(300, 200);
    // Owned by the window as its Qt parent; image_ only points to it and is valid as long as that
    // window.
    image_ = new SkinImageControl(window_.get());
    skin_ = std::make_unique<SkinSurface>(
        folder_.Path(), "k.ini", 0, 0, window_.get(), image_,
        [this](SkinSurface&, SkinElement& b) { clicks_.push_back(b.Name.toStdString()); });
    window_->show();
  }

  // Dereferences the lookup directly, so the name must be one given to Build.
  SkinElement& E(const char* name) { return *skin_->FindButton(QString::fromLatin1(name)); }

  // Members are destroyed from the last to the first: the surface goes before the window and the
  // image control it draws on, and the folder goes last.
  SkinFolder folder_;
  std::unique_ptr<QWidget> window_;
  SkinImageControl* image_ = nullptr;
  std::unique_ptr<SkinSurface> skin_;
  // Element names in the order the click handler was called. A test that checks single steps has
  // to clear it between them.
  std::vector<std::string> clicks_;
};

TEST_F(SkinKeyboard, StopsFollowTheSkinsOrderThenReadingOrder) {
  // B is listed before A although it lies to the right of it, so file order and reading order
  // differ. The rows are at 10, 60 and 110.
  const std::vector<std::string> elements = {
      "B,100,10,40,20",    "A,10,10,40,20",   "Off,60,10,30,20",     "Label,150,10,40,20",
      "Gone,200,10,30,20", "R1,10,60,30,20",  "R2,50,60,30,20",      "R3,90,60,30,20",
      "Twin,150,60,30,20", "S,10,110,100,20", "Under,200,110,60,20",
  };
  // Kept as a lambda because the second Build makes new elements, which need the same states
  // again.
  const auto setUp = [this] {
    skin_->SetEnabled("Off", false);
    // Having a name to tell is what keeps this disabled element in ElementsInOrder, while Under,
    // disabled without one, drops out of both lists.
    skin_->SetAccess("Off", {SkinRole::Automatic, "Off", {}, {}, false});
    // A place a control covers: disabled, with nothing to say.
    skin_->SetEnabled("Under", false);
    skin_->SetAccess("Label", {SkinRole::StaticText, "Note", {}, {}, false});
    skin_->SetVisible("Gone", false);
    skin_->MakeChecks({"R1", "R2", "R3"}, 0);
    skin_->SetAccess("Twin", {SkinRole::Hidden, {}, {}, {}, false});
    skin_->MakeSlider("S", 0, 8, 0, false, false, false);
  };
  Build(elements);
  setUp();
  // Off and Under are disabled, Label is only text, Gone is invisible and Twin has the Hidden
  // role, so none of them stops. The three radio elements share one stop.
  EXPECT_EQ(Names(skin_->FocusStops()), (std::vector<std::string>{"A", "B", "R1", "S"}))
      << "a radio group without a choice stops at its first member";
  EXPECT_EQ(Names(skin_->ElementsInOrder()),
            (std::vector<std::string>{"A", "Off", "B", "Label", "R1", "R2", "R3", "S"}))
      << "disabled elements and texts are shown; hidden ones and bare places are not";
  skin_->SetChecked("R3", true);
  EXPECT_EQ(Names(skin_->FocusStops()), (std::vector<std::string>{"A", "B", "R3", "S"}))
      << "and at its checked member once there is one";

  // Nowhere matches no element and is skipped. S and B come first as listed, then A and R1 by
  // reading; R1 is back because the new surface has no checked member.
  Build(elements, {"S", "Nowhere", "B"});
  setUp();
  EXPECT_EQ(Names(skin_->FocusStops()), (std::vector<std::string>{"S", "B", "A", "R1"}));
}

TEST_F(SkinKeyboard, KeysDoWhatClicksDo) {
  Build({"Push,10,10,40,20", "Menu,60,10,40,20", "Check,110,10,40,20", "R1,10,40,30,20",
         "R2,50,40,30,20", "R3,10,70,30,20", "Slider,10,100,100,20", "Back,120,100,100,20",
         "Tall,250,10,20,100", "Spin,150,40,40,21"});
  // The last field marks a button that opens a menu, which is why the Menu key and Shift+F10 press
  // this one and not Push.
  skin_->SetAccess("Menu", {SkinRole::Button, "Menu", {}, {}, true});
  skin_->MakeCheck("Check", -1);
  skin_->MakeChecks({"R1", "R2", "R3"}, 0);
  skin_->SetChecked("R1", true);
  skin_->MakeSlider("Slider", 0, 8, 4, false, false, false);
  // Differs from Slider in its first flag, which turns the direction round: Right takes it from 4
  // down to 3.
  skin_->MakeSlider("Back", 0, 10, 4, true, false, false);
  skin_->MakeSlider("Tall", 1, 10, 5, false, false, false);
  // Starts at its upper limit, so that Up has nowhere to go: the key is used but no click is
  // reported.
  skin_->MakeSpin("Spin", 0, 255, 255, true, QString());
  // One key press and what must follow. A key can be used without a click, so the two are given
  // separately: used is what HandleKey returns, clicks is what reached the handler.
  struct Case {
    const char* element;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool used;
    std::vector<std::string> clicks;
    const char* focusAfter;
    int value;  // slider or spin value after, or whether checked
  };
  // The rows share one surface and each starts from the state the last one left, so their order
  // matters. Slider goes 4, 5, 4, 8 and then stays at 8 without a click. Radio arrows go by place:
  // R2 has nothing to its right, Down leads from it to R3 in the next row, and Up from R3 to R1
  // straight above.
  const std::vector<Case> cases = {
      {"Push", Qt::Key_Return, Qt::NoModifier, true, {"Push"}, "Push", 0},
      {"Push", Qt::Key_Space, Qt::NoModifier, true, {"Push"}, "Push", 0},
      {"Push", Qt::Key_Return, Qt::ControlModifier, false, {}, "Push", 0},
      {"Push", Qt::Key_Menu, Qt::NoModifier, false, {}, "Push", 0},
      {"Menu", Qt::Key_Menu, Qt::NoModifier, true, {"Menu"}, "Menu", 0},
      {"Menu", Qt::Key_F10, Qt::ShiftModifier, true, {"Menu"}, "Menu", 0},
      {"Check", Qt::Key_Space, Qt::NoModifier, true, {"Check"}, "Check", 1},
      {"Check", Qt::Key_Return, Qt::NoModifier, true, {"Check"}, "Check", 0},
      {"R1", Qt::Key_Return, Qt::NoModifier, true, {}, "R1", 1},
      {"R1", Qt::Key_Right, Qt::NoModifier, true, {"R2"}, "R2", 1},
      {"R2", Qt::Key_Right, Qt::NoModifier, true, {}, "R2", 1},
      {"R2", Qt::Key_Down, Qt::NoModifier, true, {"R3"}, "R3", 1},
      {"R3", Qt::Key_Up, Qt::NoModifier, true, {"R1"}, "R1", 1},
      {"Slider", Qt::Key_Right, Qt::NoModifier, true, {"Slider"}, "Slider", 5},
      {"Slider", Qt::Key_Down, Qt::NoModifier, true, {"Slider"}, "Slider", 4},
      {"Slider", Qt::Key_End, Qt::NoModifier, true, {"Slider"}, "Slider", 8},
      {"Slider", Qt::Key_End, Qt::NoModifier, true, {}, "Slider", 8},
      {"Slider", Qt::Key_Return, Qt::NoModifier, false, {}, "Slider", 8},
      {"Back", Qt::Key_Right, Qt::NoModifier, true, {"Back"}, "Back", 3},
      {"Back", Qt::Key_Up, Qt::NoModifier, true, {"Back"}, "Back", 4},
      {"Back", Qt::Key_PageUp, Qt::NoModifier, true, {"Back"}, "Back", 5},
      {"Tall", Qt::Key_Up, Qt::NoModifier, true, {"Tall"}, "Tall", 6},
      {"Tall", Qt::Key_Home, Qt::NoModifier, true, {"Tall"}, "Tall", 1},
      {"Spin", Qt::Key_Up, Qt::NoModifier, true, {}, "Spin", 255},
      {"Spin", Qt::Key_Down, Qt::NoModifier, true, {"Spin"}, "Spin", 254},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.element) + " key " + std::to_string(c.key));
    clicks_.clear();
    skin_->FocusOn(&E(c.element), Qt::TabFocusReason);
    QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
    // Called directly and not through an event, because the return value, whether the key was
    // used, is part of what is checked.
    EXPECT_EQ(skin_->HandleKey(press), c.used);
    EXPECT_EQ(clicks_, c.clicks);
    ASSERT_NE(skin_->FocusElement(), nullptr);
    EXPECT_EQ(skin_->FocusElement()->Name, QLatin1String(c.focusAfter));
    // Read from the element that has the focus afterwards: Right on R1 moves the choice, so it is
    // R2 that must be checked.
    const SkinElement& after = E(c.focusAfter);
    // The number means something else for each kind: a position, a spin value, or 1 and 0 for
    // checked. Push and Menu are not checked and so read 0.
    const int value = after.Kind == SkinElementKind::Slider ? after.SliderPos
                      : after.Kind == SkinElementKind::Spin ? after.SpinValue
                                                            : (after.Checked ? 1 : 0);
    EXPECT_EQ(value, c.value);
  }
  EXPECT_EQ(E("Spin").Caption, QStringLiteral("254")) << "a spin's caption follows its value";
  skin_->SetEnabled("Push", false);
  skin_->FocusOn(&E("Push"), Qt::TabFocusReason);
  clicks_.clear();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  EXPECT_FALSE(skin_->HandleKey(press)) << "a disabled element takes no key";
  EXPECT_TRUE(clicks_.empty());
}

TEST_F(SkinKeyboard, RingShowsWhileTheKeyboardIsInUse) {
  Build({"A,10,10,60,30", "B,100,10,60,30"});
  // The colour has red in its low byte, so 0x00FFFF is full red and green without blue, and
  // appears as 0xFFFFFF00 in the grabbed image.
  skin_->SetTextStyle("B", "", 0, 10, 0x00FFFF, 0, false, false);
  window_->activateWindow();
  QApplication::setActiveWindow(window_.get());
  // The flag is shared by all surfaces and may still be set from an earlier test, so it is cleared
  // before the first look.
  SkinSurface::SetKeyboardInUse(false);
  skin_->FocusOn(&E("B"), Qt::OtherFocusReason);
  Pump();
  // (100, 20) lies on B's left edge, where the ring's outer pixel would be. Each call grabs the
  // control anew.
  const auto ringPixel = [this] { return image_->grab().toImage().pixel(100, 20); };
  EXPECT_EQ(ringPixel(), kNormal) << "no ring before the keyboard is used";
  // The key does not have to do anything for the element: the focus stays on B, and the press
  // alone is enough to bring up the ring.
  Press(image_, Qt::Key_Left);
  Pump();
  EXPECT_EQ(ringPixel(), 0xFFFFFF00) << "the ring in the element's hover caption colour";
  EXPECT_EQ(image_->grab().toImage().pixel(103, 20), kNormal) << "two pixels wide, inside";
  EXPECT_EQ(skin_->Buffer().pixel(100, 20), kNormal) << "drawn over the picture, not into it";
  // (5, 5) is outside both elements, so it is the pointer's use and not a click on something that
  // hides the ring.
  skin_->HandleMouse({5, 5, SkinPointerKind::Press, true});
  skin_->HandleMouse({5, 5, SkinPointerKind::Release, false});
  Pump();
  EXPECT_EQ(ringPixel(), kNormal) << "the pointer puts the ring away";
}

// A frame with two pages stacked at its place and an edit over a page's
// placeholder: Tab goes through the frame, into the page in front at the
// place, through its elements and the edit in reading order, and round.
TEST(SkinFocusOrder, TabGoesThroughTheWindowsSurfacesAndControls) {
  SkinFolder folder;
  folder.WriteLooks(400, 300);
  folder.WriteText("frame.ini", Description({"Ok,300,260,60,30", "Place,50,50,200,150",
                                             "Tab1,10,10,40,20", "Tab2,60,10,40,20"}));
  // The pages need looks of their own size, 200 x 150 like Place, while the plain names hold the
  // frame's 400 x 300 pictures.
  for (const char* look : {"normal", "over", "down", "disable"}) {
    folder.WriteImage(QStringLiteral("page_%1.bmp").arg(QLatin1String(look)),
                      SkinFolder::Solid(200, 150, kNormal));
  }
  folder.WriteText("page.ini", Description({"P2,100,20,40,20", "P1,10,20,40,20",
                                            "Field,10,80,100,20", "P3,10,120,40,20"},
                                           {}, "page_"));
  QWidget window;
  window.resize(400, 300);
  std::vector<std::string> clicks;
  const SkinClickHandler onClick = [&clicks](SkinSurface&, SkinElement& b) {
    clicks.push_back(b.Name.toStdString());
  };
  auto* frameImage = new SkinImageControl(&window);
  SkinSurface frame(folder.Path(), "frame.ini", 0, 0, &window, frameImage, onClick);
  // Hidden, yet it still fixes where the page comes in the order: after the tabs above it and
  // before Ok below.
  frame.SetVisible("Place", false);
  std::array<SkinImageControl*, 2> pageImages = {new SkinImageControl(&window),
                                                 new SkinImageControl(&window)};
  SkinSurface behind(folder.Path(), "page.ini", 50, 50, &window, pageImages[0], onClick);
  SkinSurface front(folder.Path(), "page.ini", 50, 50, &window, pageImages[1], onClick);
  front.BringToFront();
  // Declared after the window so that it is destroyed first and leaves its parent; a child on the
  // stack must not be left for the parent to delete.
  QLineEdit edit(&window);
  // Field is at (10, 80) in a page placed at (50, 50), which makes (60, 130) in the window.
  edit.setGeometry(60, 130, 100, 20);  // over the page's Field
  front.SetEnabled("Field", false);
  window.show();
  QApplication::setActiveWindow(&window);
  Pump();

  // A stop is either a plain widget or an element of a surface, so the widget is tested first and
  // the element is read only without one. Frame elements get no prefix.
  const auto describe = [&](const SkinFocusStop& stop) {
    if (stop.widget != nullptr) {
      return std::string("edit");
    }
    const std::string page = stop.surface == &front    ? "front."
                             : stop.surface == &behind ? "behind."
                                                       : "";
    return page + stop.element->Name.toStdString();
  };
  // Asks the window again at each call, so it can be used once more after the pages change places.
  const auto order = [&] {
    std::vector<std::string> names;
    for (const SkinFocusStop& stop : WindowFocusStops(window)) {
      names.push_back(describe(stop));
    }
    return names;
  };
  const std::vector<std::string> expected = {"Tab1", "Tab2",     "front.P1", "front.P2",
                                             "edit", "front.P3", "Ok"};
  EXPECT_EQ(order(), expected);

  frameImage->setFocus(Qt::ActiveWindowFocusReason);
  std::vector<std::string> tabbed;
  // One move more than there are stops: seven stops and eight moves, the last of which has to come
  // round to Tab1.
  for (std::size_t i = 0; i <= expected.size(); ++i) {
    ASSERT_TRUE(MoveSkinFocus(window, true));
    QWidget* focus = QApplication::focusWidget();
    if (focus == &edit) {
      tabbed.push_back("edit");
    } else {
      // The Qt focus is on a surface's image control, not on an element; the surface found from it
      // knows which element is current.
      SkinSurface* surface = SkinSurface::OfImage(qobject_cast<SkinImageControl*>(focus));
      ASSERT_NE(surface, nullptr);
      tabbed.push_back(describe({surface, surface->FocusElement(), nullptr}));
    }
  }
  std::vector<std::string> round = expected;
  round.push_back("Tab1");
  EXPECT_EQ(tabbed, round) << "Tab from the last stop goes round to the first";
  ASSERT_TRUE(MoveSkinFocus(window, false));
  EXPECT_EQ(frame.FocusElement()->Name, QStringLiteral("Ok")) << "Shift+Tab goes back round";
  EXPECT_TRUE(SkinSurface::KeyboardInUse());

  // The page behind comes to the front while the keyboard is on the other:
  // the focus goes with the page that can be seen.
  front.FocusOn(front.FindButton("P2"), Qt::TabFocusReason);
  // The focus lands on the first stop of the page now in front, P1, not on the P2 that had it on
  // the other page.
  behind.BringToFront();
  EXPECT_TRUE(pageImages[0]->hasFocus());
  EXPECT_EQ(behind.FocusElement()->Name, QStringLiteral("P1"));
  // Field was disabled on the front page only, so here it stops as well, just before the edit that
  // covers the same place.
  EXPECT_EQ(order(), (std::vector<std::string>{"Tab1", "Tab2", "behind.P1", "behind.P2",
                                               "behind.Field", "edit", "behind.P3", "Ok"}))
      << "this page's own element under the edit stops too";
  EXPECT_TRUE(clicks.empty());
}

// A message dialog from the keyboard: the default element has the focus,
// Return presses what has the focus (the default one when nothing does),
// Tab goes round its elements, Escape cancels.
TEST(SkinnedDialogKeys, ReturnConfirmsEscapeCancelsTabGoesRound) {
  SkinFolder folder;
  folder.WriteLooks(240, 120);
  const std::string file = names::dialog::kResetWarnFile;
  // In reading order the close box comes first, then Cancel, then OK. From OK, one Tab therefore
  // wraps to the close box and one Shift+Tab goes to Cancel.
  folder.WriteText(QString::fromStdString(file),
                   Description({"BUTTON_EXIT,200,5,30,20", "BUTTON_CANCEL,20,80,80,30",
                                "BUTTON_OK,140,80,80,30"}));
  QWidget mainWindow;
  mainWindow.resize(600, 400);
  // One dialog serves all the cases, so each showing also checks that the focus starts on OK
  // again, wherever the last case left it.
  SkinMessageDialog dialog(&mainWindow, folder.Path());
  struct Case {
    const char* what;
    std::vector<int> keys;
    DialogResult result;
  };
  const std::vector<Case> cases = {
      {"Return presses the default element", {Qt::Key_Return}, DialogResult::Confirmed},
      {"Escape cancels", {Qt::Key_Escape}, DialogResult::Cancelled},
      {"Tab from OK goes round to the close box",
       {Qt::Key_Tab, Qt::Key_Return},
       DialogResult::Cancelled},
      {"Shift+Tab from OK reaches Cancel",
       {Qt::Key_Backtab, Qt::Key_Space},
       DialogResult::Cancelled},
      {"three Tabs come back to OK",
       {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Enter},
       DialogResult::Confirmed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A list, so that a dialog opening without any focus gives an empty one and fails the
    // comparison below, with nothing to dereference.
    std::vector<std::string> focusAtStart;
    // ShowSkinDialog returns only after the dialog closes, so the keys are queued beforehand and
    // run from the dialog's own event loop. The references captured stay valid because the call
    // ends within this turn of the loop.
    QTimer::singleShot(0, &dialog, [&] {
      QApplication::setActiveWindow(&dialog);
      Pump();
      SkinSurface* skin = dialog.Skin();
      ASSERT_NE(skin, nullptr);
      if (skin->FocusElement() != nullptr) {
        focusAtStart.push_back(skin->FocusElement()->Name.toStdString());
      }
      for (const int key : c.keys) {
        // Looked up anew for each key, since a Tab before it may have moved the focus; without a
        // focus widget the dialog itself gets the key.
        QWidget* focus = QApplication::focusWidget();
        Press(focus != nullptr ? focus : &dialog, key,
              key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
      }
      // Closes a dialog the keys failed to close; otherwise ShowSkinDialog would not return and
      // the test would hang where it should fail.
      if (dialog.isVisible()) {
        ADD_FAILURE() << "the keys left the dialog open";
        dialog.reject();
      }
    });
    EXPECT_EQ(dialog.ShowSkinDialog(QString::fromStdString(file)), c.result);
    EXPECT_EQ(focusAtStart, std::vector<std::string>{names::dialog::kOk});
  }
}

}  // namespace
}  // namespace vermio
