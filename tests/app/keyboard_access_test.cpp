// The main window from the keyboard and as assistive technology sees it:
// the frame's and the pages' elements named by the program (a picture tells
// a screen reader nothing), the keyboard's order, the keys that switch
// pages, and the focus coming back to the element that opened a menu or a
// dialog, or that asked for a write.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "app/main_window_fixture.h"
#include "skin/names/buttons_names.h"
#include "skin/names/dialog_names.h"
#include "skin/names/frame_names.h"
#include "skin/skin_accessible.h"
#include "skin/skin_focus.h"

namespace vermio {
namespace {

using testing::Name;

class KeyboardAccess : public MainWindowTest {
 protected:
  void SetUp() override {
    InstallSkinAccessibility();
    Start();
    QApplication::setActiveWindow(form.get());
    Pump(20);
  }

  SkinSurface& Frame() { return *pages().FrameSkin(); }
  SkinSurface& Page(int index) { return *pages().PageSkin(index); }

  // What the image control of a surface shows assistive technology: each
  // child's role and name.
  static std::vector<std::pair<QAccessible::Role, QString>> Spoken(SkinSurface& skin) {
    std::vector<std::pair<QAccessible::Role, QString>> spoken;
    QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(skin.Image());
    for (int i = 0; i < panel->childCount(); ++i) {
      spoken.emplace_back(panel->child(i)->role(), panel->child(i)->text(QAccessible::Name));
    }
    return spoken;
  }

  // A key through the window system, as a keyboard gives it, so that
  // shortcuts see it.
  void KeyToWindow(int key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(form->windowHandle(), static_cast<Qt::Key>(key), modifiers);
    Pump(10);
  }

  static bool Handle(SkinSurface& skin, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    return skin.HandleKey(press);
  }
};

TEST_F(KeyboardAccess, EveryShownElementHasANameFromTheProgram) {
  struct Expected {
    int page;  // -1: the frame
    QAccessible::Role role;
    const char* name;
  };
  const std::vector<Expected> expected = {
      {-1, QAccessible::PageTab, "Buttons"},
      {-1, QAccessible::PageTab, "Lighting"},
      {-1, QAccessible::RadioButton, "Profile 1: Default1"},
      {-1, QAccessible::PushButton, "OK"},
      {-1, QAccessible::PushButton, "Reset"},
      {-1, QAccessible::StaticText, "Software version: 1.0.0.0"},
      {0, QAccessible::PushButton, "Button 3: Middle Button"},
      {0, QAccessible::StaticText, "Button 8 with Shift: DPI Switch"},
      {1, QAccessible::RadioButton, "Report rate 500 Hz"},
      {1, QAccessible::Slider, "Pointer speed"},
      {3, QAccessible::RadioButton, "Colour 5"},
      {3, QAccessible::Slider, "Red"},
      {3, QAccessible::RadioButton, "User colour 9"},
      {4, QAccessible::PushButton, "Support website"},
  };
  // The Macro page is the macro editor's, which names its elements
  // (tests/macro).
  for (const int page : {-1, kPageButtons, kPageSensitivity, kPageLighting, kPageHelp}) {
    SCOPED_TRACE(page);
    if (page >= 0) {
      pages().ShowPage(page);
    }
    SkinSurface& skin = page < 0 ? Frame() : Page(page);
    const auto spoken = Spoken(skin);
    for (const Expected& e : expected) {
      if (e.page == page) {
        EXPECT_TRUE(std::find(spoken.begin(), spoken.end(), std::pair(e.role, QString(e.name))) !=
                    spoken.end())
            << e.name;
      }
    }
    // No element falls back to its name in the skin file: each has words.
    for (const SkinElement* element : skin.ElementsInOrder()) {
      EXPECT_FALSE(element->Access.Label.isEmpty() && element->Access.CaptionFrom.isEmpty() &&
                   element->Caption.isEmpty())
          << element->Name.toStdString() << " has no words";
    }
  }
  pages().ShowPage(1);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(Page(0).Image())->childCount(), 0)
      << "the page not shown is not in the tree";
  const auto sensitivity = Spoken(Page(1));
  EXPECT_NE(std::find_if(sensitivity.begin(), sensitivity.end(),
                         [](const auto& s) {
                           return s.first == QAccessible::Slider &&
                                  s.second.startsWith(QLatin1String("DPI stage 2: "));
                         }),
            sensitivity.end())
      << "a DPI slider says the DPI it stands for";
}

TEST_F(KeyboardAccess, TabGoesThroughTheFrameAndTheShownPageInReadingOrder) {
  std::vector<QString> names;
  for (const SkinFocusStop& stop : WindowFocusStops(*form)) {
    names.push_back(stop.element != nullptr ? stop.surface->SpokenNameOf(*stop.element)
                                            : stop.widget->accessibleName());
  }
  const std::vector<QString> expected = {"Buttons",
                                         "Minimise",
                                         "Close",
                                         "Profile 1: Default1",
                                         "Button 1: Left Click",
                                         "Button 2: Right Click",
                                         "Button 3: Middle Button",
                                         "Button 4: Back",
                                         "Button 5: Forward",
                                         "Button 6: Button off",
                                         "Button 7: Button off",
                                         "Button 8: DPI Switch",
                                         "Create profile",
                                         "Load profile",
                                         "Save profile",
                                         "Edit profile",
                                         "Reset",
                                         "Cancel",
                                         "Apply",
                                         "OK"};
  EXPECT_EQ(names, expected);
}

TEST_F(KeyboardAccess, ControlTabAndControlPageKeysSwitchPagesAndTheFocusFollows) {
  SkinSurface& buttons = Page(kPageButtons);
  buttons.FocusOn(buttons.FindButton(Name(names::buttons::Button(3))), Qt::TabFocusReason);
  struct Step {
    int key;
    Qt::KeyboardModifiers modifiers;
    int page;
  };
  const std::vector<Step> steps = {
      {Qt::Key_Tab, Qt::ControlModifier, kPageSensitivity},
      {Qt::Key_PageDown, Qt::ControlModifier, kPageMacro},
      {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, kPageSensitivity},
      {Qt::Key_PageUp, Qt::ControlModifier, kPageButtons},
      {Qt::Key_PageUp, Qt::ControlModifier, kPageHelp},
      {Qt::Key_Tab, Qt::ControlModifier, kPageButtons},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.page);
    KeyToWindow(step.key, step.modifiers);
    EXPECT_EQ(pages().CurrentPage(), step.page);
    EXPECT_TRUE(
        Frame().IsChecked(Name(names::frame::kPageTabs[static_cast<std::size_t>(step.page)])));
  }
  // The focus left the page that went behind and went to the shown one.
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(SkinSurface::OfImage(qobject_cast<SkinImageControl*>(focus)), &Page(kPageButtons));
}

TEST_F(KeyboardAccess, FocusComesBackToWhatOpenedAMenuOrADialog) {
  SkinSurface& buttons = Page(kPageButtons);
  SkinElement* button3 = buttons.FindButton(Name(names::buttons::Button(3)));
  buttons.FocusOn(button3, Qt::TabFocusReason);
  QMenu& menu = pages().ButtonMenu();
  QString firstEntry;
  QTimer::singleShot(30, &menu, [&menu, &firstEntry] {
    firstEntry = menu.activeAction() != nullptr ? menu.activeAction()->text() : QString();
    menu.close();
  });
  EXPECT_TRUE(Handle(buttons, Qt::Key_Return));
  EXPECT_EQ(firstEntry, QStringLiteral("Multimedia")) << "opened on its first entry";
  Pump(20);
  EXPECT_TRUE(buttons.Image()->hasFocus());
  EXPECT_EQ(buttons.FocusElement(), button3);

  SkinElement* reset = Frame().FindButton(Name(names::frame::kReset));
  Frame().FocusOn(reset, Qt::TabFocusReason);
  bool question = false;
  QTimer::singleShot(30, hint.get(), [this, &question] {
    question = hint->isVisible() && hint->windowTitle() == QStringLiteral("Reset Profile");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(hint.get(), &escape);
  });
  EXPECT_TRUE(Handle(Frame(), Qt::Key_Return));
  EXPECT_TRUE(question);
  Pump(20);
  EXPECT_FALSE(hint->isVisible()) << "Escape cancelled the question";
  // The window's focus, which it has again once it is active again.
  EXPECT_EQ(form->focusWidget(), Frame().Image());
  EXPECT_EQ(Frame().FocusElement(), reset);

  // The window is disabled while Apply writes, and the focus it had then
  // comes back.
  SkinElement* apply = Frame().FindButton(Name(names::frame::kApply));
  Frame().FocusOn(apply, Qt::TabFocusReason);
  EXPECT_TRUE(Handle(Frame(), Qt::Key_Return));
  Settle();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->focusWidget(), Frame().Image());
  EXPECT_EQ(Frame().FocusElement(), apply);
}

}  // namespace
}  // namespace vermio
